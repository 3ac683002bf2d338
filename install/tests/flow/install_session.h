// A machine made from the built-in template with the installer started from the utility
// disk in A:, as `q472 install` starts it, driven in process: clicks on its dialogs, answers
// to its boxes, the session's events as --log lines and the installer's own variables.
#pragma once

#include "install/install.h"
#include "testsupport/files.h"
#include "testsupport/host_session.h"
#include "win16/host/input.h"
#include "win16/host/lookup.h"
#include "win16/host/programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

namespace installtest {

namespace fs = std::filesystem;
using q472_testing::read_text;
using q472_testing::write_text;

class InstallSession : public q472_testing::HostSession {
protected:
    // Starts Windows with A:\INSTALL.EXE in A:\ and lets the install dialog open.
    void start_install()
    {
        power_on("utility");
        m_instance = start_session("A:\\INSTALL.EXE", "A:\\");
        ASSERT_NE(m_instance, HINSTANCE(0));
    }

    // The running installer's program-wide variables; only while its task lives.
    template <typename F> auto in_installer(F&& fn)
    {
        return win16::host::call_in_instance(m_instance, std::forward<F>(fn));
    }
    bool installer_ended() const { return logged("task: end INSTALL 0"); }
    HWND current_dialog()
    {
        return in_installer([] { return install::CurrentDialog; });
    }

    void click(int id)
    {
        HWND dialog = current_dialog();
        ASSERT_NE(dialog, 0);
        HWND control = GetDlgItem(dialog, id);
        ASSERT_NE(control, 0) << id;
        press(control);
        settle();
    }
    // Puts TEXT (UTF-8) into the install dialog's source entry.
    void source(std::string const& text)
    {
        HWND dialog = current_dialog();
        ASSERT_NE(dialog, 0);
        SetDlgItemText(dialog, IDC_SOURCE_DIR, to_session(text).c_str());
    }

private:
    HINSTANCE m_instance = 0;
};

}
