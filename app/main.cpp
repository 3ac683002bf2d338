// Entry point of the q472 tool.
#include "app/builtin_modules.h"
#include "app/command.h"

int main(int argc, char** argv)
{
    app::register_builtin_modules();
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::run(args);
}
