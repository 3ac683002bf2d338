// Cancel in the copy dialog: No lets the copy go on to a complete installation, Yes ends
// the installer with what was copied so far left on disk and no setting written.
#include "install/tests/flow/install_session.h"

namespace {

using installtest::InstallSession;

// Runs the same steps for each answer on a newly made machine: start, accept the install dialog,
// let some files through, press Cancel, then answer the question. The installer's own index and
// list, read through in_installer, tell which target should already exist and which should not.
// After the answer, the disk, the log and both INI files must agree with the case's installed
// flag.
TEST_F(InstallSession, ConfirmAbortNoGoesOnAndYesEndsLeavingTheCopiedFiles)
{
    struct Case {
        int answer;
        bool installed;
    };
    const Case cases[] = { { IDNO, true }, { IDYES, false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
        make_machine();
        start_install();
        press(GetDlgItem(current_dialog(), IDC_OK));
        // CopyCurrent starts at -1 and CopyStep raises it before each file, so 2 means that
        // entries 0, 1 and 2 have been taken up.
        run_until([&] { return in_installer([] { return install::CopyCurrent >= 2; }); });
        HWND copy_dialog = current_dialog();
        ASSERT_NE(copy_dialog, 0);
        press(GetDlgItem(copy_dialog, IDC_CANCEL));
        run_until([&] { return box().has_value(); });
        short stopped_at = in_installer([] { return install::CopyCurrent; });
        short last = in_installer([] { return install::CopyLast; });
        // Files must still be waiting here, or the last target could not tell the two answers
        // apart.
        ASSERT_LT(stopped_at, last);

        auto question = box();
        EXPECT_EQ(question->caption, "Vistrel Q472 Installer");
        EXPECT_EQ(question->text,
            "The Vistrel Q472 drivers will not be installed completely if you abort now. Do you want to "
            "abort?");
        EXPECT_EQ(question->style, UINT(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(question->owner, copy_dialog);
        std::string last_target
            = in_installer([&] { return std::string(install::InstallCopyList[last].TargetPath); });
        std::string done_target
            = in_installer([&] { return std::string(install::InstallCopyList[stopped_at].TargetPath); });
        // While the question is open nothing is copied.
        EXPECT_FALSE(installtest::fs::exists(on_c(last_target)));
        answer(c.answer);

        EXPECT_TRUE(installtest::fs::exists(on_c(done_target)));
        EXPECT_EQ(installtest::fs::exists(on_c(last_target)), c.installed);
        EXPECT_EQ(
            logged(
                "box: Vistrel Q472 Installer | The Vistrel Q472 drivers have been successfully installed."),
            c.installed)
            << log();
        // InstallCopyDone writes these values after the last file, so an aborted run has neither.
        // The expected 0 is the first edition, as no other button was pressed.
        EXPECT_EQ(profile("SYSTEM.INI", "VQ472A.DRV", "WindowsType"), c.installed ? "0" : "(none)");
        EXPECT_EQ(profile("WIN.INI", "Dimwell", "language"), c.installed ? "0" : "(none)");
        // FinishInstall posts the exit only after its success box is closed, while the aborted run
        // has to end without a further answer.
        if (c.installed)
            answer(IDOK);
        EXPECT_TRUE(installer_ended()) << log();
    }
}

}
