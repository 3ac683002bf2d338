// Entry point of the q472 tool.
#include "app/command.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::run(args);
}
