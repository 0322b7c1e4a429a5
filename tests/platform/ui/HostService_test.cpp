/*
 * Checks that installing the host service without input makes it the current one, gives it the
 * answers from flags and script files, and reports a flag it cannot read.
 */
#include "platform/ui/HostService.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/forms/SampleDialogs.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ServiceScope.h"
#include "tests/support/TempHome.h"

namespace {

TEST(HostServiceTest, WithoutInputTheAnswersOfFlagsAndScriptsAreUsedInOrder) {
  const testsupport::ServiceScope serviceScope;  // the code under test installs the service
  testsupport::TempDir dir;
  const auto script = dir.Path() / "run.txt";
  // The unnamed stream is closed at the end of this statement, so the script is complete before
  // the service reads it.
  std::ofstream(script) << "message * = Cancel\n";
  ui::HostServiceOptions options;
  options.noInput = true;
  options.answers = {"dialog frmHowToSave = choose \"Update only\"; click OK", "message Confirm* = OK"};
  options.scriptFiles = {script};
  const auto service = ui::InstallHostService(options);
  EXPECT_EQ(&ui::Current(), service.get());

  sample::frmHowToSave form;
  form.Show(forms::vbModal);
  EXPECT_EQ(form.method, 3);
  // The flag's answer comes before the script's "message *", which would match this prompt too and
  // give Cancel.
  EXPECT_EQ(ui::MsgBox("Confirm cleardown of data on sheet?", ui::vbOKCancel), ui::vbOK);
  EXPECT_EQ(ui::MsgBox("Anything else?", ui::vbOKCancel), ui::vbCancel);
  // Each of the two message answers served once; even the pattern "*" is not used again.
  EXPECT_COM_ERROR(ui::MsgBox("One more?", ui::vbOKCancel), com::vbErr::InvalidCall,
                   "No answer was given for the message \"One more?\" (buttons: OK, Cancel)");
}

TEST(HostServiceTest, AnAnswerThatCannotBeReadNamesItsFlag) {
  ui::HostServiceOptions options;
  options.noInput = true;
  options.answers = {"message a = OK", "dialog frmX click OK"};
  // Flags are counted from 1, so the second entry is reported as "--answer 2".
  EXPECT_COM_ERROR_HAS(ui::InstallHostService(options), com::vbErr::InvalidCall,
                       "--answer 2: the answer \"dialog frmX click OK\" needs a target and \"=\"");
}

}  // namespace
