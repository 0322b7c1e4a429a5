/*
 * Checks the service that answers dialogs, messages, pick lists and text inputs from a prepared
 * list. Answers are added as lines or loaded from a script file; a prompt then takes the first
 * unused one of its kind whose target matches, and that answer is spent. The fixture collects
 * prompts and errors in two string streams and makes the service current, so the tests go through
 * the same forms and functions as a program does. The last tests cover the pattern matching and
 * the error report text on their own.
 */
#include "platform/ui/ScriptedService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/platform/forms/SampleDialogs.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ServiceScope.h"
#include "tests/support/TempHome.h"

namespace {

class ScriptedServiceTest : public ::testing::Test {
 protected:
  std::ostringstream out;
  std::ostringstream err;
  // Receives both streams, so they are declared before it and outlive it. The scope comes last and
  // ends first, while the service still exists.
  std::shared_ptr<ui::ScriptedService> service = std::make_shared<ui::ScriptedService>(out, err);
  testsupport::ServiceScope serviceScope{service};
};

TEST_F(ScriptedServiceTest, AnswerListIsPlayedToTheEndInOrder) {
  service->AddAnswer("dialog frmChooseLists = uncheck chkSales(1); click OK");
  service->AddAnswer("message \"Product/Service Code: * not found\" = no");
  // Addresses the same form by its caption, where the first answer used its name.
  service->AddAnswer("dialog \"Choose Lists\" = click Cancel");
  service->AddAnswer("message * = 1");
  service->AddAnswer("pick \"Stock Items\" = 2,3");

  sample::frmChooseLists form;
  form.salesCodes = {"A", "B", "C"};
  form.Show(forms::vbModal);
  EXPECT_TRUE(form.okSelected);
  EXPECT_EQ(form.salesChosen, (std::vector<bool>{true, false, true}));

  EXPECT_EQ(ui::MsgBox("Product/Service Code: X1 not found", ui::vbYesNoCancel), ui::vbNo);
  form.Show(forms::vbModal);
  EXPECT_FALSE(form.okSelected) << "the second answer for the same dialog is used by its second showing";
  EXPECT_EQ(ui::MsgBox("Confirm cleardown of data on sheet?", ui::vbOKCancel), ui::vbOK);
  ui::PickList list{"Stock Items", "", {"Code"}, {{"A"}, {"B"}, {"C"}}, true, 0};
  // The answer names rows 2 and 3 counted from 1; the result holds the indices 1 and 2.
  EXPECT_EQ(ui::Current().ShowPickList(list), (std::vector<size_t>{1, 2}));
  // Empty only because the prompts above used up all five answers.
  EXPECT_TRUE(service->Unused().empty());

  // Prompts with one button ask nothing: they are written out and acknowledged.
  EXPECT_EQ(ui::MsgBox("Sheet saved", ui::vbOKOnly, "Price List"), ui::vbOK);
  // A message that was asked is followed by the button chosen, while the acknowledged one shows
  // its title and no button. Dialogs and the pick list write nothing here.
  EXPECT_EQ(out.str(),
            "Product/Service Code: X1 not found -> No\n"
            "Confirm cleardown of data on sheet? -> OK\n"
            "Price List: Sheet saved\n");
}

TEST_F(ScriptedServiceTest, TextInputsAreAnsweredByPromptOrTitle) {
  service->AddAnswer("input \"Date*\" = 2027-04-17");
  // "Dates" is the title of the input and not its prompt, so this answer matches by title. The
  // quotes keep the blanks at both ends.
  service->AddAnswer("input Dates = \" keep blanks \"");
  service->AddAnswer("input * = none");
  const ui::TextInput date{"Dates", "Date (yyyy-mm-dd)", "2027-01-01"};
  EXPECT_EQ(ui::Current().InputBox(date), std::optional<std::string>("2027-04-17"));
  EXPECT_EQ(ui::Current().InputBox(date), std::optional<std::string>(" keep blanks "));
  EXPECT_EQ(ui::Current().InputBox(date), std::nullopt) << "none cancels";
  // The three answers are spent, including the one for "*", so a fourth input finds none.
  EXPECT_COM_ERROR(ui::Current().InputBox(date), com::vbErr::InvalidCall,
                   "No answer was given for \"Date (yyyy-mm-dd)\"");
  EXPECT_EQ(out.str(),
            "Date (yyyy-mm-dd) -> 2027-04-17\nDate (yyyy-mm-dd) ->  keep blanks \nDate (yyyy-mm-dd) -> (cancelled)\n");
}

TEST_F(ScriptedServiceTest, ADialogOrPromptWithoutAnAnswerIsAnErrorNamingIt) {
  service->AddAnswer("dialog frmOther = click OK");
  sample::frmHowToSave form;
  EXPECT_COM_ERROR(form.Show(forms::vbModal), com::vbErr::InvalidCall,
                   "No answer was given for the dialog frmHowToSave (\" List Exists\")");
  // Show failed with an error, yet the form must not stay loaded.
  EXPECT_FALSE(form.Loaded());
  EXPECT_COM_ERROR(ui::MsgBox("Confirm cleardown of data on sheet?", ui::vbOKCancel), com::vbErr::InvalidCall,
                   "No answer was given for the message \"Confirm cleardown of data on sheet?\" (buttons: OK, Cancel)");
  ui::PickList list{"Customers", "", {"Code"}, {{"A"}}, false, 0};
  EXPECT_COM_ERROR(ui::Current().ShowPickList(list), com::vbErr::InvalidCall,
                   "No answer was given for the pick list \"Customers\"");
  // The answer for another dialog was passed over, not used up. It is reported with its origin,
  // which is "--answer" when AddAnswer is given none.
  EXPECT_EQ(service->Unused(), (std::vector<std::string>{"dialog frmOther = click OK (--answer)"}));
}

TEST_F(ScriptedServiceTest, AnAnswerThatLeavesTheDialogOpenIsAnError) {
  // Selects an option but presses no button. The second argument is the origin, which the error
  // repeats at its end.
  service->AddAnswer("dialog frmHowToSave = choose optMethod(1)", "--answer 1");
  sample::frmHowToSave form;
  EXPECT_COM_ERROR(form.Show(forms::vbModal), com::vbErr::InvalidCall,
                   "The answer for the dialog frmHowToSave (\" List Exists\") ended with the dialog still open: "
                   "\"choose optMethod(1)\" (--answer 1)");
  // The form is unloaded even so, and a later showing starts afresh.
  EXPECT_FALSE(form.Loaded());
}

TEST_F(ScriptedServiceTest, AnswersThatCannotBeReadNameWhereTheyCameFrom) {
  struct Case {
    const char* line;
    const char* description;
  };
  const Case cases[] = {
      {"dialogue x = click OK",
       "--answer 3: \"dialogue\" is not a kind of answer in \"dialogue x = click OK\" (write: "
       "dialog|message|pick|input|admin TARGET = ANSWER)"},
      {"message \"Confirm\" OK",
       "--answer 3: the answer \"message \"Confirm\" OK\" needs a target and \"=\" (write: "
       "dialog|message|pick|input|admin "
       "TARGET = ANSWER)"},
      {"pick Stock =  ",
       "--answer 3: the answer \"pick Stock =  \" gives nothing after \"=\" (write: dialog|message|pick|input|admin "
       "TARGET "
       "= ANSWER)"},
      {"dialog frmX = type a \"b", "--answer 3: a quote is not closed in \"type a \"b\""},
  };
  // The errors come from AddAnswer itself, before a dialog or prompt is shown. This includes the
  // last case, where the fault lies in the actions after "=".
  for (const Case& c : cases)
    EXPECT_COM_ERROR(service->AddAnswer(c.line, "--answer 3"), com::vbErr::InvalidCall, c.description);
}

TEST_F(ScriptedServiceTest, ScriptFilesHoldOneAnswerPerLine) {
  testsupport::TempDir dir;
  const auto file = dir.Path() / "answers.txt";
  // The comment line, the empty line, the leading blanks and the carriage return before one line
  // end must all be tolerated.
  std::ofstream(file) << "# answers for the upload\n\n   message \"Confirm*\" = Cancel\r\nmessage * = close\n";
  service->LoadScript(file);
  EXPECT_EQ(ui::MsgBox("Confirm cleardown of data on sheet?", ui::vbOKCancel), ui::vbCancel);
  // "close" gives vbCancel even for a message that offers only Yes and No.
  EXPECT_EQ(ui::MsgBox("Another?", ui::vbYesNo), ui::vbCancel) << "closed without a button";

  std::ofstream(file) << "message a = OK\nbad line\n";
  EXPECT_COM_ERROR_HAS(service->LoadScript(file), com::vbErr::InvalidCall, "answers.txt:2: \"bad\" is not a kind");
  EXPECT_COM_ERROR(service->LoadScript(dir.Path() / "missing.txt"), com::vbErr::FileNotFound,
                   "The script file " + (dir.Path() / "missing.txt").string() + " cannot be read");
}

TEST_F(ScriptedServiceTest, ErrorsGoToTheErrorStream) {
  // 0x80040000 is too large for a positive int32_t, so the number is negative; the report shows it
  // as eight hexadecimal digits. The third field is empty, and so no "Trail:" part is written.
  ui::Current().ReportError(ui::ErrorInfo{static_cast<int32_t>(0x80040000), "No price list on the sheet", "",
                                          "Form_Load of Form frmUploadConfirmation"});
  EXPECT_EQ(err.str(),
            "Error 80040000: No price list on the sheet\n"
            "Reported by: Form_Load of Form frmUploadConfirmation\n");
  EXPECT_EQ(out.str(), "");
}

TEST(MatchesPatternTest, WildcardsIgnoringCase) {
  EXPECT_TRUE(ui::MatchesPattern("Product/Service Code: * not found", "product/service code: AB12 not found"));
  EXPECT_TRUE(ui::MatchesPattern("*", ""));
  EXPECT_TRUE(ui::MatchesPattern("a?c*", "abcdef"));
  // A pattern has to cover the whole text: "a?c" uses up "abc" and leaves "d".
  EXPECT_FALSE(ui::MatchesPattern("a?c", "abcd"));
  // After the last "*" the text would have to end in "y", but it ends in "x".
  EXPECT_FALSE(ui::MatchesPattern("*x*y", "xyx"));
}

TEST(ErrorReportTextTest, AThreeLevelTrailIsShownInnermostFirst) {
  // As the trap convention builds it: each level puts its line prefix in front of the whole
  // trail and adds its own context line.
  const std::string source =
      "Line No.: 3 Line No.: 12 Line No.: 7 clsStatement\r\n"
      "ReadIt of Class Module clsPriceListD Line#:7\r\n"
      "Validate of Class Module clsOrvPriceListDetail Line#:12\r\n"
      "LoadForPriceList of Class Module clsOrvPriceUp Line#:3";
  const ui::ErrorInfo error{static_cast<int32_t>(0x80041B61), "VAT indicator must be Y or N", source,
                            "UploadPriceLists of Class Module clsOrvPriceEx"};
  // The trail is cut at its line breaks and indented, with its order kept, since the innermost
  // level already stands first in the source.
  EXPECT_EQ(ui::ErrorReportText(error),
            "Error 80041B61: VAT indicator must be Y or N\n"
            "Trail:\n"
            "  Line No.: 3 Line No.: 12 Line No.: 7 clsStatement\n"
            "  ReadIt of Class Module clsPriceListD Line#:7\n"
            "  Validate of Class Module clsOrvPriceListDetail Line#:12\n"
            "  LoadForPriceList of Class Module clsOrvPriceUp Line#:3\n"
            "Reported by: UploadPriceLists of Class Module clsOrvPriceEx\n");
  // A source of blanks counts as no trail, and an empty reporter drops the last line. A small
  // positive number is shown in decimal: 13, not D.
  EXPECT_EQ(ui::ErrorReportText(ui::ErrorInfo{13, "Type mismatch", "  ", ""}), "Error 13: Type mismatch\n");
}

}  // namespace
