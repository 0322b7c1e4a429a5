/*
 * Checks the small action language that answers dialogs, messages, pick lists and the range
 * administration without a person. Parse splits a text into actions, each a verb with its words;
 * Play and PlayAdministration then carry them out in order on a form or an administration.
 * MessageAnswer and PickAnswer skip that step and turn a text straight into a button number or row
 * indices. The failing cases spell out the error text in full, so rewording a message means
 * changing it here as well.
 */
#include "platform/ui/DialogScript.h"

#include <gtest/gtest.h>

#include "platform/ui/RangeAdministration.h"
#include "platform/ui/Service.h"
#include "tests/platform/forms/SampleDialogs.h"
#include "tests/support/ErrorMatchers.h"

namespace {

using ui::DialogScript;

TEST(DialogScriptTest, ParsesActionsWithQuotedWords) {
  // The semicolon inside the quotes does not end the action, a doubled quote stands for one, and
  // the empty actions between ";;" and after the last ";" are dropped. The verb comes back in
  // lower case while the words keep theirs.
  const auto actions = DialogScript::Parse(R"(  Type cmbCode(0) "A ""1"";2" ;; click OK;)", "test");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].verb, "type");
  EXPECT_EQ(actions[0].args, (std::vector<std::string>{"cmbCode(0)", "A \"1\";2"}));
  EXPECT_EQ(actions[1].verb, "click");
  EXPECT_EQ(actions[1].args, (std::vector<std::string>{"OK"}));
  // The second argument tells where the text came from and opens the error message.
  EXPECT_COM_ERROR(DialogScript::Parse("type x \"open", "--answer 2"), com::vbErr::InvalidCall,
                   "--answer 2: a quote is not closed in \"type x \"open\"");
}

TEST(DialogScriptTest, PlaysActionsOnTheDialogAsAPersonWould) {
  sample::frmEnterCodes form;
  form.codes = {"A01", "B02"};
  form.list = sample::CodeList({{"A01", "Retail"}, {"B02", "Trade"}, {"C03", "Staff"}});
  form.Load();
  // Row 3 counted from 1 is C03. The empty quotes are a word of their own and clear the second
  // code, and the click on OK closes the form, which then holds the new codes.
  DialogScript::Play(form, DialogScript::Parse("pick cmbCode(0) 3; type cmbCode(1) \"\"; click ok", "test"));
  EXPECT_FALSE(form.Loaded());
  EXPECT_TRUE(form.okSelected);
  EXPECT_EQ(form.codes, (std::vector<std::string>{"C03", ""}));

  sample::frmChooseLists lists;
  lists.salesCodes = {"A", "B", "C"};
  lists.Load();
  // A check that changes nothing is no click; captions are found without "&" and case.
  DialogScript::Play(lists, DialogScript::Parse("check chkSales(0); uncheck chkSales(2); click \"unselect all\"; "
                                                "check chkSales(1); click Ok",
                                                "test"));
  // Box 0 is checked already, so the first action leaves no entry. Unchecking box 2 records 2,
  // "unselect all" records none, and checking box 1 records 1, which leaves only the middle list
  // chosen.
  EXPECT_EQ(lists.clicked, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(lists.salesChosen, (std::vector<bool>{false, true, false}));
}

TEST(DialogScriptTest, ActionsThatCannotBeCarriedOutNameTheDialogAndTheAction) {
  struct Case {
    const char* actions;
    const char* description;
  };
  // The expected texts quote the action as it was written, so that a long answer can be searched
  // for the part that failed. In the last case the first click closes the dialog and the second
  // finds it gone.
  const Case cases[] = {
      // unknown control, wrong kind, wrong verb, wrong count of words
      {"check chkNone", "The dialog frmChooseLists has no control \"chkNone\" (action \"check chkNone\")"},
      {"type chkSales(0) x",
       "The control chkSales(0) of the dialog frmChooseLists is a check box, not a combo box (action \"type "
       "chkSales(0) x\")"},
      {"toggle chkSales(0)",
       "The action \"toggle chkSales(0)\" for the dialog frmChooseLists is not one of check, uncheck, choose, type, "
       "pick, click"},
      {"click", "The action \"click\" for the dialog frmChooseLists needs 1 word after \"click\""},
      // hidden and disabled controls
      {"check chkPurchase(0)",
       "The check box chkPurchase(0) of the dialog frmChooseLists is hidden (action \"check chkPurchase(0)\")"},
      {"click cmdok; click cmdok",
       "The answer for the dialog frmChooseLists goes on after the dialog closed: \"click cmdok\""},
  };
  for (const Case& c : cases) {
    // A fresh form per case, because an action that works before the failing one may already have
    // closed or changed it. With only a sales code given, chkPurchase(0) can be found but is
    // hidden.
    sample::frmChooseLists form;
    form.salesCodes = {"A"};
    form.Load();
    EXPECT_COM_ERROR(DialogScript::Play(form, DialogScript::Parse(c.actions, "test")), com::vbErr::InvalidCall,
                     c.description);
  }
  // Without codes there is nothing to choose and OK is disabled. The script has to respect that,
  // as a click by a person would have no effect either.
  sample::frmChooseLists empty;
  empty.Load();
  EXPECT_COM_ERROR(DialogScript::Play(empty, DialogScript::Parse("click OK", "test")), com::vbErr::InvalidCall,
                   "The command button cmdok of the dialog frmChooseLists cannot be clicked: it is disabled");
}

TEST(DialogScriptTest, MessageAnswersNameAButton) {
  // The result is the position of the button counted from 1, and 0 means closed without a button.
  // Captions are compared whole, without "&" and case, so "Accept" gives 1 and is not confused
  // with "Accept &All", which is 2.
  const std::vector<std::string> buttons{"Accept", "Accept &All", "Cancel"};
  EXPECT_EQ(DialogScript::MessageAnswer("accept all", buttons, "p"), 2);
  EXPECT_EQ(DialogScript::MessageAnswer(" 3 ", buttons, "p"), 3);
  EXPECT_EQ(DialogScript::MessageAnswer("Accept", buttons, "p"), 1);
  EXPECT_EQ(DialogScript::MessageAnswer("close", buttons, "p"), 0);
  // With three buttons, 4 is out of range and is refused rather than taken as closing.
  EXPECT_COM_ERROR(DialogScript::MessageAnswer("4", buttons, "Code X not found"), com::vbErr::InvalidCall,
                   "The answer \"4\" names no button of the message \"Code X not found\" (buttons: Accept, Accept All, "
                   "Cancel, or close)");
}

TEST(DialogScriptTest, PickAnswersNameRowsFromOne) {
  // Rows are written from 1 and returned from 0, in rising order and without repeats: "3, 1 3"
  // gives 0 and 2. Commas and blanks both separate.
  EXPECT_EQ(DialogScript::PickAnswer("3, 1 3", 4, true, "L"), (std::vector<size_t>{0, 2}));
  EXPECT_EQ(DialogScript::PickAnswer("all", 3, true, "L"), (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(DialogScript::PickAnswer("None", 3, false, "L"), (std::vector<size_t>{}));
  EXPECT_EQ(DialogScript::PickAnswer("2", 3, false, "L"), (std::vector<size_t>{1}));
  // The third argument says whether several rows may be picked. An empty pick is accepted above
  // even when it is false.
  EXPECT_COM_ERROR(DialogScript::PickAnswer("1,2", 3, false, "Stock"), com::vbErr::InvalidCall,
                   "Only one row may be picked from the list \"Stock\", the answer names 2");
  EXPECT_COM_ERROR(DialogScript::PickAnswer("0", 3, true, "Stock"), com::vbErr::InvalidCall,
                   "The pick list \"Stock\" has no row \"0\" (it has 3 rows; answer row numbers from 1, all or none)");
  EXPECT_COM_ERROR(DialogScript::PickAnswer("x", 3, true, "Stock"), com::vbErr::InvalidCall,
                   "The pick list \"Stock\" has no row \"x\" (it has 3 rows; answer row numbers from 1, all or none)");
}

TEST(DialogScriptTest, PickAnswersNameRowsByCodeOrNumber) {
  // The first column holds the codes the answers can name.
  const ui::PickList list{"Stock",
                          "",
                          {"Code", "Name"},
                          {{"BOLT", "Bolt"}, {"O'NEIL", "Q"}, {"3", "Three"}, {"A,B", "Comma"}, {"NUT 6", "Nut"}},
                          true,
                          0};
  // In "1, 5" neither word is a code of this list, so both count as row numbers from 1 and give
  // the indices 0 and 4.
  const struct {
    const char* answer;
    std::vector<size_t> rows;
  } cases[] = {
      // Codes ignore case; a quote inside a code is an ordinary character.
      {"bolt o'neil", {0, 1}},
      // A word that is a code names that row, even when it is also a row number.
      {"3", {2}},
      {"1, 5", {0, 4}},
      // Codes with commas or blanks are quoted.
      {"\"A,B\" \"nut 6\"", {3, 4}},
      {"all", {0, 1, 2, 3, 4}},
      {"none", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DialogScript::PickAnswer(c.answer, list), c.rows) << c.answer;
  // One unknown word refuses the whole answer, although BOLT was found; the message names just the
  // word that failed.
  EXPECT_COM_ERROR(DialogScript::PickAnswer("BOLT WASHER", list), com::vbErr::InvalidCall,
                   "The pick list \"Stock\" has no row or code \"WASHER\" (it has 5 rows; answer codes, row numbers "
                   "from 1, all or none)");
  ui::PickList single = list;
  single.multiple = false;
  // A code and a row number may be mixed. BOLT is the first row and 2 the second, so together they
  // are two rows and too many for a single pick.
  EXPECT_COM_ERROR(DialogScript::PickAnswer("BOLT 2", single), com::vbErr::InvalidCall,
                   "Only one row may be picked from the list \"Stock\", the answer names 2");
}

// The range component's side, as a record of the choices passed on.
class RecordedAdministration : public ui::RangeAdministration {
 public:
  std::string Title() const override { return "Sheet Prices"; }
  std::vector<ui::RangePlacement> Ranges() const override { return {{"Common", "product", "Product", "", true}}; }
  void Place(std::string_view name, std::string_view address) override {
    // Throws before anything is logged, which lets a test see how an error raised by the
    // administration itself comes out.
    if (address == "??") throw com::Error(com::vbErr::InvalidCall, "rangekit", "\"??\" is not an address");
    log.push_back("place " + std::string(name) + " " + std::string(address));
  }
  void Remove(std::string_view name) override { log.push_back("remove " + std::string(name)); }
  void Layout(int32_t s, int32_t p, int32_t r) override {
    log.push_back("layout " + std::to_string(s) + " " + std::to_string(p) + " " + std::to_string(r));
  }
  std::string Finish() override {
    // Logged before the outcome is known, so refused attempts appear in the log too.
    log.push_back("finish");
    // An empty text accepts the ranges, another one is the reason for refusing them. The count
    // drops with each call: with refusals at 1 the first call refuses and the second accepts.
    return refusals-- > 0 ? "Product range missing" : "";
  }
  std::vector<std::string> log;
  // How many calls of Finish are refused before one is accepted.
  int refusals = 0;
};

TEST(DialogScriptTest, AdministrationChoicesArePassedOnInOrder) {
  RecordedAdministration admin;
  // The finish in the middle of the answer uses up the single refusal, so the one added at the end
  // is accepted and the call returns true.
  admin.refusals = 1;
  EXPECT_TRUE(DialogScript::PlayAdministration(
      admin, DialogScript::Parse("layout 2 1 100; finish; remove product; place product $A$2:$A$101", "t")));
  EXPECT_EQ(admin.log, (std::vector<std::string>{"layout 2 1 100", "finish", "remove product",
                                                 "place product $A$2:$A$101", "finish"}))
      << "a refused finish goes on; the end of the answer finishes";

  RecordedAdministration cancelled;
  // Cancel ends the answer at once: "remove y" is not passed on and no finish follows. The removal
  // before it has already been passed on and stays in the log.
  EXPECT_FALSE(DialogScript::PlayAdministration(cancelled, DialogScript::Parse("remove x; cancel; remove y", "t")));
  EXPECT_EQ(cancelled.log, (std::vector<std::string>{"remove x"}));

  RecordedAdministration refused;
  // More refusals than the answer has attempts, so the ranges are still refused when the actions
  // run out. That is an error giving the reason, not a false result.
  refused.refusals = 5;
  EXPECT_COM_ERROR(DialogScript::PlayAdministration(refused, DialogScript::Parse("finish", "t")),
                   com::vbErr::InvalidCall, "The ranges of Sheet Prices are not valid: Product range missing");
  RecordedAdministration bad;
  EXPECT_COM_ERROR(DialogScript::PlayAdministration(bad, DialogScript::Parse("layout 2 x 3", "t")),
                   com::vbErr::InvalidCall,
                   "The action \"layout 2 x 3\" for the range administration of Sheet Prices needs three counts (sales "
                   "lists, purchase lists, rows); \"x\" is not one");
  // The error thrown by Place comes through with its own text, without the action being added.
  EXPECT_COM_ERROR(DialogScript::PlayAdministration(bad, DialogScript::Parse("place product ??", "t")),
                   com::vbErr::InvalidCall, "\"??\" is not an address");
}

}  // namespace
