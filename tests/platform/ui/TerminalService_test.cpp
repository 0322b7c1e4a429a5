/*
 * Drives the terminal service in two settings, behind a pseudo-terminal and over plain streams.
 * The session test starts the driver program and alternates waiting for output with typing, so
 * each answer goes out only after its prompt was seen. The stream tests put every answer into a
 * memory stream beforehand, let the service consume them in order, and then search what it wrote
 * to a temporary file. The progress test keeps both ends of a pseudo-terminal in one process and
 * steps a clock by hand, so which rows are drawn does not depend on how fast the test runs.
 */
#include "platform/ui/TerminalService.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/com/Error.h"
#include "platform/ui/RangeAdministration.h"
#include "tests/platform/forms/SampleDialogs.h"

namespace {

// The driver program on the far side of a pseudo-terminal: what it writes is read back, and
// input is typed once the output shows what a person would wait for.
class PtySession {
 public:
  // forkpty returns twice: the child gets 0 with its standard streams on the terminal, the parent
  // gets the child's pid and the controlling end in m_fd.
  explicit PtySession(bool noColor) {
    m_pid = ::forkpty(&m_fd, nullptr, nullptr, nullptr);
    if (m_pid == 0) {
      // The environment is changed in the child alone, so the two rounds do not affect each other.
      // Unsetting matters when the test run itself was started with NO_COLOR.
      if (noColor) {
        ::setenv("NO_COLOR", "1", 1);
      } else {
        ::unsetenv("NO_COLOR");
      }
      ::execl(TERMINAL_DRIVER_PATH, TERMINAL_DRIVER_PATH, static_cast<char*>(nullptr));
      // Reached only when execl fails. Without it the child would return into the test code and
      // run on as a second copy of the test; _Exit also skips the exit handlers and buffers
      // inherited from the parent.
      std::_Exit(127);
    }
  }
  // A failed ASSERT leaves the test with the driver still running, so it is killed and reaped
  // here. Once ExitStatus has reaped it, the pid may belong to another process and must not be
  // signalled.
  ~PtySession() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_pid > 0 && !m_bReaped) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  bool Started() const { return m_pid > 0; }

  // Reads until `text` appears after the last match; false after five seconds without it.
  bool WaitFor(const std::string& text) {
    // The deadline is fixed once, so output trickling in does not extend the five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      // The search comes before the read because one read can bring several awaited texts; the
      // later ones are then found without waiting for new output.
      const size_t at = m_output.find(text, m_mark);
      if (at != std::string::npos) {
        // Moving past the match keeps one "> " from satisfying two waits, so each wait for a
        // prompt needs a new prompt.
        m_mark = at + text.size();
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{m_fd, POLLIN, 0};
      // A timeout and an interrupted poll both go back to the top, where the deadline decides.
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[1024];
      const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
      // When the driver has ended, reading this end gives an error or nothing. Everything read
      // before was already searched, so the text can no longer come.
      if (n <= 0) return false;
      m_output.append(buffer, static_cast<size_t>(n));
    }
  }
  // A failed ASSERT here returns from Type alone, not from the test; the test then stops at its
  // next WaitFor.
  void Type(const std::string& text) {
    ASSERT_EQ(::write(m_fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  int ExitStatus() {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // Tells the destructor that the pid is used up.
    m_bReaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Output() const { return m_output; }

 private:
  int m_fd = -1;
  pid_t m_pid = -1;
  bool m_bReaped = false;
  // Keeps the whole session, including text before the mark, for failure messages and for the
  // search for bold text at the end.
  std::string m_output;
  size_t m_mark = 0;
};

TEST(TerminalServiceTest, APersonAnswersADialogAPromptAndEndsTheInput) {
  for (const bool noColor : {true, false}) {
    SCOPED_TRACE(noColor ? "NO_COLOR set" : "NO_COLOR not set");
    PtySession session(noColor);
    ASSERT_TRUE(session.Started());
    // Progress goes to standard error, a terminal here, on a line that is rewritten.
    ASSERT_TRUE(session.WaitFor("\r\033[KLoading SOP")) << session.Output();

    ASSERT_TRUE(session.WaitFor("Price List already exists for S1/P1")) << session.Output();
    ASSERT_TRUE(session.WaitFor("[3](o) Update only")) << "the preselected option\n" << session.Output();
    ASSERT_TRUE(session.WaitFor("> ")) << session.Output();
    // The driver preselects option 3, so a printed dialog=2 shows that the typed choice reached
    // the form and survived the closing answer 4.
    session.Type("2\n");
    ASSERT_TRUE(session.WaitFor("[2](o) Replace the rows on the sheet")) << session.Output();
    ASSERT_TRUE(session.WaitFor("> ")) << session.Output();
    session.Type("4\n");
    ASSERT_TRUE(session.WaitFor("RESULT dialog=2")) << session.Output();

    ASSERT_TRUE(session.WaitFor("[1] Accept   [2] Accept All   [3] Cancel")) << session.Output();
    ASSERT_TRUE(session.WaitFor("Answer (number or caption): ")) << session.Output();
    // The answer differs in case from the caption "Accept All" and begins like "Accept". It must
    // give 2, the button's position counted from 1, and not 1.
    session.Type("accept all\n");
    ASSERT_TRUE(session.WaitFor("RESULT prompt=2")) << session.Output();

    // End of input (Ctrl-D at the start of a line) presses the dialog's Cancel button, and
    // every later prompt is closed at once.
    ASSERT_TRUE(session.WaitFor("> ")) << session.Output();
    session.Type("\x04");
    ASSERT_TRUE(session.WaitFor("RESULT dialog=4 loaded=0")) << session.Output();
    ASSERT_TRUE(session.WaitFor("RESULT after=0")) << session.Output();
    EXPECT_EQ(session.ExitStatus(), 0);
    // NO_COLOR removes the bold title only; the progress line's erase sequence is awaited in both
    // rounds.
    const bool bold = session.Output().find("\033[1mMissing product\033[0m") != std::string::npos;
    EXPECT_EQ(bold, !noColor) << session.Output();
  }
}

// Off a terminal: the same service reads and writes plain streams.
class TerminalStreams : public ::testing::Test {
 protected:
  // fmemopen reads the caller's buffer in place, so the text is kept in a member that must stay
  // unchanged while the stream is in use. The end of the text is the end of input.
  void Input(const std::string& text) {
    m_input = text;
    m_in = ::fmemopen(m_input.data(), m_input.size(), "r");
  }
  // Returns everything written so far, not just what is new. Reading stops at the end of the file,
  // so later output is appended and the method can be called again.
  std::string Output() {
    std::fflush(m_out);
    std::rewind(m_out);
    std::string text;
    // An int, so that EOF stays distinct from a byte of value 0xFF.
    int c = 0;
    while ((c = std::fgetc(m_out)) != EOF) text += static_cast<char>(c);
    return text;
  }
  // Runs after the test body, when the services declared there are gone and no longer use the
  // streams.
  void TearDown() override {
    if (m_in != nullptr) std::fclose(m_in);
    std::fclose(m_out);
    std::fclose(m_err);
  }
  std::string m_input;
  std::FILE* m_in = nullptr;
  std::FILE* m_out = std::tmpfile();
  std::FILE* m_err = std::tmpfile();
};

TEST_F(TerminalStreams, ComboListsArePickedAndWrongAnswersAskAgain) {
  // In order: list the rows for control 1, ask for a missing row 9, take row 2 (B02), write X9
  // into control 2, name a missing control 7, press ok. The two wrong answers must leave the
  // values alone.
  Input("1 ?\n1 #9\n1 #2\n2 = X9\n7\nok\n");
  ui::TerminalService terminal(m_in, m_out, m_err);
  sample::frmEnterCodes form;
  form.codes = {"A01", "B02"};
  form.list = sample::CodeList({{"A01", "Retail"}, {"B02", "Trade"}});
  form.Load();
  terminal.ShowDialog(form);
  EXPECT_TRUE(form.okSelected);
  EXPECT_EQ(form.codes, (std::vector<std::string>{"B02", "X9"}));
  const std::string out = Output();
  EXPECT_NE(out.find("    Code  Description\n  1 A01   Retail\n  2 B02   Trade\n"), std::string::npos) << out;
  EXPECT_NE(out.find("The list has no row \"9\" (it has 2).\n"), std::string::npos) << out;
  EXPECT_NE(out.find("There is no control 7."), std::string::npos) << out;
  EXPECT_NE(out.find("[1]{B02}  [2]{X9}"), std::string::npos) << out;
  std::fflush(m_err);
  // After the flush, a position of 0 means that not one byte was written.
  EXPECT_EQ(std::ftell(m_err), 0) << "nothing goes to the error stream";
}

TEST_F(TerminalStreams, ProgressIsShownOnlyOnATerminal) {
  // "x" is no number, caption or close, so it brings the hint and a second question, which "2"
  // answers.
  Input("x\n2\n");
  ui::TerminalService terminal(m_in, m_out, m_err);
  terminal.ShowProgress("Saving SOP");
  terminal.HideProgress();
  std::fflush(m_err);
  EXPECT_EQ(std::ftell(m_err), 0);
  EXPECT_EQ(terminal.ShowMessage(ui::Message{"", "Go on?", ui::Icon::Question, {"Yes", "No"}}), 2);
  EXPECT_NE(Output().find("Answer with a number from 1 to 2, a button's caption, or close."), std::string::npos);
}

TEST_F(TerminalStreams, PickListsAreAnsweredByRowNumberAndEndOfInputCancels) {
  // Row 5 of 3 is refused and asked again. "3 1" then gives indices 0 and 2: counted from 0 and in
  // list order, not in the order typed.
  Input("5\n3 1\n");
  ui::TerminalService terminal(m_in, m_out, m_err);
  const ui::PickList list{"Customers", "", {"Code", "Name"}, {{"C1", "One"}, {"C2", "Two"}, {"C3", "Three"}}, true, 1};
  EXPECT_EQ(terminal.ShowPickList(list), (std::vector<size_t>{0, 2}));
  EXPECT_EQ(terminal.ShowPickList(list), (std::vector<size_t>{})) << "end of input cancels";
  const std::string out = Output();
  EXPECT_NE(out.find("> 2 C2    Two"), std::string::npos) << "the start row is marked\n" << out;
  EXPECT_NE(out.find("The pick list \"Customers\" has no row or code \"5\""), std::string::npos) << out;
}

TEST_F(TerminalStreams, LongPickListsShowAWindowAndTypedTextFilters) {
  // "zz" matches nothing, "widget" narrows the list to rows 40 and 42, and the last line picks
  // both by code, whatever its case.
  Input("zz\nwidget\nw0042 W0040\n");
  ui::TerminalService terminal(m_in, m_out, m_err);
  ui::PickList list{"Stock Items", "", {"Code", "Description"}, {}, true, 0};
  for (int i = 1; i <= 100; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "W%04d", i);
    list.rows.push_back({code, i == 40 || i == 42 ? "Blue widget" : "Part"});
  }
  // Index 89 is row 90. Thirty rows are shown and the list ends at 100, so the window begins at
  // 100 - 30 + 1 = 71.
  list.start = 89;
  EXPECT_EQ(terminal.ShowPickList(list), (std::vector<size_t>{39, 41}));
  const std::string out = Output();
  // The window ends with the list: rows 71 to 100, the start row marked.
  EXPECT_EQ(out.find("  70 W0070"), std::string::npos) << out;
  EXPECT_NE(out.find("   71 W0071"), std::string::npos) << out;
  EXPECT_NE(out.find(">  90 W0090"), std::string::npos) << out;
  EXPECT_NE(out.find("30 of 100 rows shown"), std::string::npos) << out;
  EXPECT_NE(out.find("No row holds \"zz\"."), std::string::npos) << out;
  // The filter lists the two widgets under their numbers in the whole list.
  EXPECT_NE(out.find("   40 W0040  Blue widget\n   42 W0042  Blue widget\n2 of 100 rows shown"), std::string::npos)
      << out;
}

TEST_F(TerminalStreams, TextInputsOfferTheirTextAndEndOfInputCancels) {
  // Three calls meet an empty line, a date with blanks around it, which are trimmed, and the end
  // of input, which gives no value at all instead of the offered one.
  Input("\n 2027-04-17 \n");
  ui::TerminalService terminal(m_in, m_out, m_err);
  const ui::TextInput date{"Dates", "Date", "2027-01-01"};
  EXPECT_EQ(terminal.InputBox(date), std::optional<std::string>("2027-01-01")) << "an empty line takes the offer";
  EXPECT_EQ(terminal.InputBox(date), std::optional<std::string>("2027-04-17"));
  EXPECT_EQ(terminal.InputBox(date), std::nullopt);
  EXPECT_NE(Output().find("Date [2027-01-01] (end of input cancels): "), std::string::npos) << Output();
}

// The range component's side: one range, placed where the person says; finishing needs it placed.
class OneRange : public ui::RangeAdministration {
 public:
  std::string Title() const override { return "Sheet Prices"; }
  // Built from the current address at each call, so a listing shows what Place or Remove did last.
  // The flag set for product appears as the star after its name.
  std::vector<ui::RangePlacement> Ranges() const override {
    return {{"Common columns", "product", "Product code", address, true},
            {"Common columns", "customer", "Customer", "", false}};
  }
  // "A2" has no colon and is refused before address changes. The service prints the error's text
  // and asks for the next command.
  void Place(std::string_view, std::string_view where) override {
    if (where.find(':') == std::string_view::npos) {
      throw com::Error(com::vbErr::InvalidCall, "rangekit", "\"" + std::string(where) + "\" is not a column range");
    }
    address = where;
  }
  void Remove(std::string_view) override { address.clear(); }
  void Layout(int32_t, int32_t, int32_t) override {}
  // A text is the reason for not finishing and keeps the administration open; an empty one lets it
  // end.
  std::string Finish() override { return address.empty() ? "The product range is not placed" : ""; }
  std::string address;
};

TEST_F(TerminalStreams, TheRangeAdministrationShowsGroupsAndPassesChoicesOn) {
  Input("finish\nplace product A2\nplace product A2:A101\nlist common*\nfinish\n");
  ui::TerminalService terminal(m_in, m_out, m_err);
  OneRange admin;
  EXPECT_TRUE(terminal.Administer(admin));
  EXPECT_EQ(admin.address, "A2:A101");
  const std::string out = Output();
  EXPECT_NE(out.find("  Common columns (0 of 2 placed)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("The product range is not placed\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\"A2\" is not a column range\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  product *  Product code  A2:A101\n  customer  Customer  -\n"), std::string::npos) << out;

  // The removal takes effect at once, so cancelling afterwards returns false but does not bring
  // the address back.
  Input("remove product\n");
  ui::TerminalService ended(m_in, m_out, m_err);
  EXPECT_FALSE(ended.Administer(admin)) << "end of input cancels";
  EXPECT_EQ(admin.address, "");
}

// The progress line on a terminal as a person's terminal receives it: a pseudo-terminal's far
// side stands in for the error stream, and a clock of our own moves a millisecond a text.
TEST(TerminalProgressTest, RowCountersAreDrawnAFewTimesASecondAndNewStepsAtOnce) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::FILE* err = ::fdopen(slave, "w");
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::tmpfile();
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  std::string drawn;
  // What reached the far side so far; read as it comes, so that the terminal's buffer never
  // fills and blocks the writer.
  const auto read = [&] {
    // A zero timeout takes only what is already there, so the loop ends instead of waiting for
    // more.
    for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      drawn.append(buffer, static_cast<size_t>(n));
    }
  };
  {
    // The service reads the clock through a reference to now, so each step made in show is the
    // time it sees next.
    ui::TerminalService terminal(in, out, err, [&] { return now; });
    const auto show = [&](const std::string& text) {
      terminal.ShowProgress(text);
      now += std::chrono::milliseconds(1);
      read();
    };
    show("Loading Sales");
    show("Reading SOP Price List 1 (Price:STD)");
    // Row 1 is drawn, then row 251 after 250 ms and row 501 after 500 ms. Row 600 comes only 99 ms
    // after that and is replaced by the next list's line without being drawn.
    for (int row = 1; row <= 600; ++row) show("Validating Price List SOP 1 Row:" + std::to_string(row));
    show("Reading SOP Price List 2 (Price:TRD)");
    show("Validating Price List SOP 2 Row:1");
    // One millisecond after row 1, so it is held back, and HideProgress clears the line without
    // drawing it.
    show("Validating Price List SOP 2 Row:2");
    terminal.HideProgress();
    show("Saving SOP Price List 1 (Price:STD)");
    show("Saving SOP Price List 2 (Price:TRD)");
    terminal.HideProgress();
    read();
  }
  std::fclose(err);
  std::fclose(out);
  std::fclose(in);
  ::close(master);
  const std::string line = "\r\033[K";
  // Rows 1 to 600 arrive a millisecond apart: row 1 is drawn with its list, then the latest
  // row each time a quarter of a second has passed.
  std::string expected = line + "Loading Sales" + line + "Reading SOP Price List 1 (Price:STD)";
  for (int row : {1, 251, 501}) expected += line + "Validating Price List SOP 1 Row:" + std::to_string(row);
  expected += line + "Reading SOP Price List 2 (Price:TRD)" + line + "Validating Price List SOP 2 Row:1" + line;
  // a cleared line starts afresh, and a list line is never held back
  expected += line + "Saving SOP Price List 1 (Price:STD)" + line + "Saving SOP Price List 2 (Price:TRD)" + line;
  EXPECT_EQ(drawn, expected);
}

}  // namespace
