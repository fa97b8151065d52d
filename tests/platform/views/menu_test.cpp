// The menu bar and its boxes on an in-memory terminal: drawing, the keyboard
// (arrows, Esc, hot letters in both layouts, hot keys with the menu open and
// closed), disabled items and the mouse. The application records every
// command and key that reaches it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/hot_keys.h"
#include "platform/views/menu_bar.h"
#include "platform/views/menu_box.h"
#include "platform/views/status_line.h"
#include "support/memory_terminal.h"
#include "support/param_name.h"

namespace {

// TMenuApp logs commands in decimal, so the expected logs below read "cmd 200" for cmOpen, "cmd
// 203" for cmFind and so on.
enum : std::uint16_t { cmOpen = 200, cmSave = 201, cmUndo = 202, cmFind = 203, cmZap = 204 };

// Ф lies on A, О on J, С on C, Х on [.
TMenu TestMenu() {
  // The tests lean on this layout: a separator in each box, cmSave for the fixture to disable, and
  // Zap without a hot key, so that it is chosen through its submenu. Adding, moving or renaming
  // items shifts the screen positions and the expected picture further down.
  return {
      NewSubMenu("~Ф~айл"_866,
                 {
                     NewItem("~О~ткрыть"_866, cmOpen, kbF3, "F3"),
                     NewItem("~С~охранить"_866, cmSave, kbF2, "F2"),
                     NewLine(),
                     NewItem("Вы~х~од"_866, cmQuit, kbAltX, "Alt-X"),
                 }),
      NewSubMenu("~E~dit",
                 {
                     NewItem("~U~ndo", cmUndo, kbBack, "Backspace"),
                     NewLine(),
                     NewItem("~F~ind", cmFind, kbCtrlF4, "Ctrl-F4"),
                     NewSubMenu("~M~ore", {NewItem("~Z~ap", cmZap)}),
                 }),
  };
}

std::string Hex(std::uint16_t v) {
  // Four hex digits and the closing zero fit: a 16-bit value prints at most "ffff". Shorter values
  // are padded, so 0x011b gives "011b".
  char s[8];
  std::snprintf(s, sizeof s, "%04x", v);
  return s;
}

class TMenuApp : public TApplication {
 public:
  // The screen parts are set up in this constructor because a virtual call made while the base is
  // being constructed would not reach the overrides below.
  explicit TMenuApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    // The entry with an empty label ties F10 to cmMenu; the scripts that start with F10 depend on
    // it.
    return new TStatusLine(r, {{0, 0xFFFF, {{"", kbF10, cmMenu}}}});
  }
  TView* InitMenuBar(TRect r) override {
    r.B.Y = r.A.Y + 1;
    // Each application gets a menu of its own, so a test may change an item without touching
    // another test's menu.
    return new TMenuBar(r, TestMenu());
  }
  // Forwarded to a replaceable function so that a test can count the reports; by default nothing
  // happens.
  void OutOfMemory() override { OnOutOfMemory(); }
  void HandleEvent(TEvent& e) override {
    // The base class goes first, so the log holds just what the menu and the other views left
    // unhandled. A hot key the menu takes therefore appears as its command and not as a key.
    TApplication::HandleEvent(e);
    if (e.What == evCommand) {
      Log.push_back("cmd " + std::to_string(e.Message.Command));
      ClearEvent(e);
    } else if (e.What == evKeyDown) {
      Log.push_back("key " + Hex(e.KeyDown.KeyCode));
      ClearEvent(e);
    }
  }
  std::vector<std::string> Log;
  std::function<void()> OnOutOfMemory = [] {};
};

// A focused view on the desktop that takes Backspace when asked to and
// notes the commands it sees.
class TTaker : public TView {
 public:
  TTaker(std::vector<std::string>& log, bool takesBack)
      : TView(TRect(0, 0, 1, 1)), log_(log), takes_(takesBack) {
    // Without this option the view could not take the focus when a test calls Select.
    Options |= ofSelectable;
  }
  void HandleEvent(TEvent& e) override {
    TView::HandleEvent(e);
    if (e.What == evKeyDown && e.KeyDown.KeyCode == kbBack && takes_) {
      log_.push_back("view key");
      // Clearing the event marks Backspace as used, so the menu bar does not turn it into cmUndo.
      ClearEvent(e);
    } else if (e.What == evCommand && e.Message.Command != cmQuit) {
      // The command is noted but not cleared, so it goes on to the application and is logged there
      // a second time. cmQuit is left out to keep the end of a run out of the log.
      log_.push_back("view cmd " + std::to_string(e.Message.Command));
    }
  }

 private:
  std::vector<std::string>& log_;
  bool takes_;
};

TEvent Typed(std::string_view cp866) {
  // Takes the first byte, so the text must hold at least one character. The cast matters for
  // Cyrillic: CP866 letters lie above 0x7F and would turn negative where char is signed.
  return TEvent::Key(KeyCodeOfChar(static_cast<std::uint8_t>(cp866[0])));
}
TEvent Down(TPoint p) { return TEvent::MouseAt(evMouseDown, p); }
TEvent Up(TPoint p) { return TEvent::MouseAt(evMouseUp, p); }
TEvent Drag(TPoint p) { return TEvent::MouseAt(evMouseMove, p); }

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The command set is static and shared by all views, so it is saved here and put back in
    // TearDown; otherwise cmSave would stay disabled for later tests. The application already
    // exists at this point, since members are constructed before SetUp.
    saved_ = TView::CurCommandSet;
    TView::DisableCommand(cmSave);
  }
  void TearDown() override { TView::SetCommands(saved_); }

  // Queues the script, runs the application until the queue is used up and returns the whole log.
  // Entries from before the call are included, so a test that runs twice must clear the log in
  // between.
  std::vector<std::string> Run(const std::vector<TEvent>& script) {
    for (const TEvent& e : script) term.PushEvent(e);
    term.QuitWhenEmpty();
    app.Run();
    return app.Log;
  }

  // Declared before app, which is built on a reference to it: the terminal is constructed first
  // and destroyed last.
  TMemoryTerminal term{40, 12};
  TMenuApp app{term};

 private:
  TCommandSet saved_;
};

// Screen positions of the test menu: titles on row 0 ("Файл" at 2..5, "Edit"
// at 8..11); the Файл box spans columns 1..17 with items on rows 2..5, the
// Edit box columns 7.. with Undo on row 2 and Find on row 4.
constexpr TPoint kFileTitle{2, 0};
constexpr TPoint kEditTitle{9, 0};
// The box's top frame line is on row 1, so its first item is on row 2.
constexpr TPoint kOpenItem{4, 2};
constexpr TPoint kSaveItem{4, 3};
constexpr TPoint kFileLine{4, 4};
constexpr TPoint kFindItem{10, 4};
// Right of both boxes: the Edit box is 19 columns wide (4 for Undo, 4, 9 for Backspace, 2) and
// ends at column 25.
constexpr TPoint kOutside{30, 8};

TEST_F(MenuTest, BarAndBoxDrawWithFrameLabelsSeparatorsAndColours) {
  std::string dump;
  std::vector<std::uint8_t> attrs;
  term.OnEmpty([&](TMemoryTerminal& t) {
    // The hook may run again before the program ends; the first picture is the one with the box
    // open.
    if (!dump.empty()) return;
    dump = t.Dump();
    // Columns 0 to 18 of row 2 land at the same indexes in attrs. The two cells of the disabled
    // item follow as 19, an ordinary letter, and 20, its hot letter.
    for (int x = 0; x < 19; ++x) attrs.push_back(t.Frame().At(x, 2).Attr);
    attrs.push_back(t.Frame().At(5, 3).Attr);
    attrs.push_back(t.Frame().At(3, 3).Attr);
  });
  Run({TEvent::Key(kbF10), TEvent::Key(kbDown)});
  std::string expected =
      "  Файл  Edit                            \n"
      "░┌───────────────┐░░░░░░░░░░░░░░░░░░░░░░\n"
      "░│ Открыть    F3 │░░░░░░░░░░░░░░░░░░░░░░\n"
      "░│ Сохранить  F2 │░░░░░░░░░░░░░░░░░░░░░░\n"
      "░├───────────────┤░░░░░░░░░░░░░░░░░░░░░░\n"
      "░│ Выход   Alt-X │░░░░░░░░░░░░░░░░░░░░░░\n"
      "░└───────────────┘░░░░░░░░░░░░░░░░░░░░░░\n";
  // Guards the comparison of the first seven rows; the rest of the screen is not compared.
  ASSERT_GE(dump.size(), expected.size());
  EXPECT_EQ(dump.substr(0, expected.size()), expected);
  ASSERT_EQ(attrs.size(), 21u);
  // Row 2, the selected item: frame in the text colour, the bar in the
  // selected colour with its hot letter in the selected hot colour, then
  // the shadow two columns wide.
  EXPECT_EQ(attrs[1], 0x70);
  // Column 2 is the blank before the label: the selection bar covers the padding as well as the
  // text.
  EXPECT_EQ(attrs[2], 0x20);
  // Against 0x20 just the low half changes, which is the foreground; the background of the bar
  // stays.
  EXPECT_EQ(attrs[3], 0x24);  // О
  EXPECT_EQ(attrs[4], 0x20);
  EXPECT_EQ(attrs[15], 0x20);  // the F3 label
  EXPECT_EQ(attrs[17], 0x70);
  EXPECT_EQ(attrs[18], kShadowAttr);
  // The disabled item, hot letter included, in the disabled colour.
  EXPECT_EQ(attrs[19], 0x78);
  EXPECT_EQ(attrs[20], 0x78);
  // The bar: the open title selected, the other with its hot letter.
  EXPECT_EQ(term.Frame().At(0, 0).Attr, 0x70);
}

TEST_F(MenuTest, ClosedBarShowsHotLettersAndLeavesTheRightEndBlank) {
  Run({});
  EXPECT_EQ(term.Row(0), "  Файл  Edit                            ");
  EXPECT_EQ(term.Frame().At(2, 0).Attr, 0x74);  // Ф, hot
  EXPECT_EQ(term.Frame().At(3, 0).Attr, 0x70);
  EXPECT_EQ(term.Frame().At(8, 0).Attr, 0x74);  // E, hot
}

struct KeyCase {
  const char* what;
  std::vector<TEvent> script;
  std::vector<std::string> log;
  // GoogleTest finds this function through the argument's type and prints a case as its sentence
  // instead of as raw bytes.
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }
};

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

// The whole log is compared, so an extra command or key fails a case just as a missing one does.
TEST_P(MenuKeys, Script) { EXPECT_EQ(Run(GetParam().script), GetParam().log) << GetParam().what; }

const TEvent kF10 = TEvent::Key(kbF10);
const TEvent kEnter = TEvent::Key(kbEnter);
const TEvent kEsc = TEvent::Key(kbEsc);
const TEvent kDown = TEvent::Key(kbDown);
const TEvent kUpKey = TEvent::Key(kbUp);
const TEvent kLeft = TEvent::Key(kbLeft);
const TEvent kRight = TEvent::Key(kbRight);
const TEvent kEnd = TEvent::Key(kbEnd);
const TEvent kZ = TEvent::Key(KeyCodeOfChar('z'));
// Scripts end with z to show that the menu is closed: an open box swallows the key, a closed menu
// lets it through to the application's log.
const std::string kZLog = "key 2c7a";

// Opening a box highlights its first item. In "Up wraps round", F10, Right and Down open Edit on
// Undo, the first Up goes to More, the second to Find, and Enter gives 203. The number of Esc keys
// is exact, one for the box and one for the bar: with one too few z would be swallowed, and a
// spare one would reach the application and be logged.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuKeys,
    ::testing::Values(
        KeyCase{"F10 opens the bar, Enter the box, Enter chooses", {kF10, kEnter, kEnter}, {"cmd 200"}},
        KeyCase{"Down skips the separator", {kF10, kRight, kDown, kDown, kEnter}, {"cmd 203"}},
        KeyCase{
            "Up wraps round to the last item", {kF10, kRight, kDown, kUpKey, kUpKey, kEnter}, {"cmd 203"}},
        KeyCase{"a disabled item is highlighted but not chosen",
                {kF10, kDown, kDown, kEnter, kEsc, kEsc, kZ},
                {kZLog}},
        KeyCase{"Esc closes one level", {kF10, kDown, kEsc, kEnter, kEnter}, {"cmd 200"}},
        KeyCase{"Esc twice closes the menu", {kF10, kDown, kEsc, kEsc, kZ}, {kZLog}},
        KeyCase{"F10 in an open menu closes it", {kF10, kDown, kF10, kZ}, {kZLog}},
        KeyCase{"Right in an open box opens the next one", {kF10, kDown, kRight, kEnter}, {"cmd 202"}},
        KeyCase{"Left wraps to the last title", {kF10, kDown, kLeft, kEnter}, {"cmd 202"}},
        KeyCase{"Right in the bar moves without opening", {kF10, kRight, kEsc, kZ}, {kZLog}},
        KeyCase{"Alt with a Cyrillic title's key, then the letter",
                {TEvent::Key(kbAltA), Typed("о"_866)},
                {"cmd 200"}},
        KeyCase{"the capital letter chooses too", {TEvent::Key(kbAltA), Typed("О"_866)}, {"cmd 200"}},
        KeyCase{"the same key in the Latin layout", {TEvent::Key(kbAltA), Typed("j")}, {"cmd 200"}},
        KeyCase{"Latin hot letters in either case", {TEvent::Key(kbAltE), Typed("U")}, {"cmd 202"}},
        KeyCase{"a title's letter in the open bar", {kF10, Typed("e"), Typed("f")}, {"cmd 203"}},
        KeyCase{"a Cyrillic title's letter in the open bar", {kF10, Typed("ф"_866), kEnter}, {"cmd 200"}},
        KeyCase{"Alt with a title switches boxes", {kF10, kDown, TEvent::Key(kbAltE), kEnter}, {"cmd 202"}},
        KeyCase{"the hot letter of a disabled item does nothing",
                {TEvent::Key(kbAltA), Typed("с"_866), kEsc, kEsc, kZ},
                {kZLog}},
        KeyCase{"the bar reopens on the title used last",
                {kF10, kRight, kEsc, kF10, kEnter, kEnter},
                {"cmd 202"}},
        KeyCase{"hot keys work with the menu closed",
                {TEvent::Key(kbF3), TEvent::Key(kbBack), TEvent::Key(kbCtrlF4)},
                {"cmd 200", "cmd 202", "cmd 203"}},
        KeyCase{"a disabled command's hot key is left alone", {TEvent::Key(kbF2)}, {"key 3c00"}},
        KeyCase{"hot keys work with the menu open", {kF10, kDown, TEvent::Key(kbF3)}, {"cmd 200"}},
        KeyCase{"an unknown key in an open box is ignored", {kF10, kDown, kZ, kEnter}, {"cmd 200"}},
        KeyCase{"Right opens a submenu of a box", {kF10, kRight, kDown, kEnd, kRight, kEnter}, {"cmd 204"}},
        KeyCase{"Left closes only the inner box",
                {kF10, kRight, kDown, kEnd, kEnter, kLeft, kUpKey, kEnter},
                {"cmd 203"}}),
    test_names::PrintedName());

struct MouseCase {
  const char* what;
  std::vector<TEvent> script;
  std::vector<std::string> log;
  friend void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.what; }
};

class MenuMouse : public MenuTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MenuMouse, Script) { EXPECT_EQ(Run(GetParam().script), GetParam().log) << GetParam().what; }

// The endings tell how much was closed. After a click outside or on the empty bar, z arrives
// without any Esc, so box and bar went together. After a click on a separator or a release off the
// box, two Esc are needed first, so the box was still open. In the drag cases there is one press,
// and the item under the release is chosen.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuMouse,
    ::testing::Values(MouseCase{"a click on a title opens it, a click on an item chooses",
                                {Down(kEditTitle), Up(kEditTitle), Down(kFindItem), Up(kFindItem)},
                                {"cmd 203"}},
                      MouseCase{"a click outside closes the menu",
                                {Down(kFileTitle), Up(kFileTitle), Down(kOutside), Up(kOutside), kZ},
                                {kZLog}},
                      MouseCase{"a click on a separator or a disabled item does nothing",
                                {Down(kFileTitle), Up(kFileTitle), Down(kFileLine), Up(kFileLine),
                                 Down(kSaveItem), Up(kSaveItem), kEsc, kEsc, kZ},
                                {kZLog}},
                      MouseCase{"dragging from the title onto an item chooses it on release",
                                {Down(kFileTitle), Drag(kOpenItem), Up(kOpenItem)},
                                {"cmd 200"}},
                      MouseCase{"dragging along the bar opens the next box",
                                {Down(kFileTitle), Drag(kEditTitle), Drag(kFindItem), Up(kFindItem)},
                                {"cmd 203"}},
                      MouseCase{
                          "dragging off the box chooses nothing",
                          {Down(kFileTitle), Drag(kOpenItem), Drag(kOutside), Up(kOutside), kEsc, kEsc, kZ},
                          {kZLog}},
                      MouseCase{"a click on the empty bar closes the menu",
                                {Down(kFileTitle), Up(kFileTitle), Down({30, 0}), Up({30, 0}), kZ},
                                {kZLog}}),
    test_names::PrintedName());

TEST_F(MenuTest, SecondClickOnTheOpenTitleClosesItsBox) {
  std::vector<std::string> rows;
  term.OnEmpty([&](TMemoryTerminal& t) {
    rows.push_back(t.Row(1));
    // Pushed on the first call alone: a click on every call would keep opening and closing the
    // box, and the queue would never stay empty. The second call then sees the row after the box
    // has closed.
    if (rows.size() == 1) t.PushClick(kFileTitle);
  });
  Run({Down(kFileTitle), Up(kFileTitle)});
  ASSERT_GE(rows.size(), 2u);
  EXPECT_NE(rows[0].find("┌"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1].find("┌"), std::string::npos) << rows[1];
  // The bar itself stays open: Esc closes it, then keys reach the program.
  EXPECT_TRUE(app.Log.empty());
}

TEST_F(MenuTest, FocusedViewGetsKeysBeforeTheMenuBarsHotKeys) {
  for (bool takes : {true, false}) {
    SCOPED_TRACE(takes ? "the view takes Backspace" : "the view leaves Backspace");
    // Each pass needs a fresh terminal and application, because the log and the inserted view
    // would otherwise carry over.
    TMemoryTerminal t(40, 12);
    TMenuApp a(t);
    auto* v = new TTaker(a.Log, takes);
    a.DeskTop->Insert(v);
    // Comes after Insert, since a view needs an owner in which to be selected.
    v->Select();
    t.PushKey(kbBack);
    t.QuitWhenEmpty();
    a.Run();
    // A Backspace the view leaves becomes cmUndo in the menu bar. That command is again offered to
    // the focused view first and then to the application, hence two entries in this order.
    std::vector<std::string> expected =
        takes ? std::vector<std::string>{"view key"} : std::vector<std::string>{"view cmd 202", "cmd 202"};
    EXPECT_EQ(a.Log, expected);
  }
}

// A modal group that ends on Esc and notes the keys it sees.
class TModal : public TGroup {
 public:
  explicit TModal(std::vector<std::string>& log) : TGroup(TRect(0, 0, 10, 4)), log_(log) {}
  void HandleEvent(TEvent& e) override {
    TGroup::HandleEvent(e);
    if (e.What == evKeyDown) {
      log_.push_back("modal key " + Hex(e.KeyDown.KeyCode));
      // Ends the modal loop; the value given here is what ExecView returns.
      if (e.KeyDown.KeyCode == kbEsc) EndModal(cmCancel);
      // Every key is cleared, not just Esc, so none goes on from the modal view to the
      // application.
      ClearEvent(e);
    }
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(MenuTest, ModalViewKeepsItsKeysFromTheMenuBar) {
  // F3 is the menu's hot key and Alt-A opens a title: in a modal view
  // neither reaches the bar.
  term.PushKey(kbF3);
  term.PushKey(kbAltA);
  // Esc has to be the last key, as it ends the modal view, and all three are queued beforehand
  // because ExecView does not return until then.
  term.PushKey(kbEsc);
  auto* modal = new TModal(app.Log);
  EXPECT_EQ(app.DeskTop->ExecView(modal), cmCancel);
  // ExecView leaves ownership with the caller.
  delete modal;
  // Nothing is left to play, so this run just returns the log. Had F3 reached the bar, "cmd 200"
  // would stand among the entries.
  EXPECT_EQ(Run({}), (std::vector<std::string>{"modal key 3d00", "modal key 1e00", "modal key 011b"}));
}

TEST_F(MenuTest, OpenMenuHasHelpContextOfItsItem) {
  std::vector<std::uint16_t> seen;
  term.OnEmpty([&](TMemoryTerminal&) {
    // Read while the box is still open; the first value is kept if the hook runs again.
    if (seen.empty()) seen.push_back(app.GetHelpCtx());
  });
  // This is the item highlighted when Down opens the first box. Its context, 42, differs from the
  // view's 7, so the checks can tell which of the two answered.
  static_cast<TMenuBar*>(app.MenuBar)->Menu->Items[0].SubMenu->Items[0].HelpCtx = 42;
  auto* v = new TTaker(app.Log, false);
  v->HelpCtx = 7;
  app.DeskTop->Insert(v);
  v->Select();
  EXPECT_EQ(app.GetHelpCtx(), 7);
  Run({kF10, kDown});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], 42);
  EXPECT_EQ(app.GetHelpCtx(), 7);  // the focus went back to the view
}

TEST_F(MenuTest, CommandSetChangeRedrawsTheOpenBox) {
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> after;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (before.empty()) {
      before.push_back(t.Frame().At(4, 3).Attr);
      TView::EnableCommand(cmSave);
      // The hook holds up the event loop, so the test itself runs the idle step and the flush that
      // bring the change to the screen before the second reading.
      app.Idle();
      app.Flush();
      after.push_back(t.Frame().At(4, 3).Attr);
    }
  });
  Run({kF10, kDown});
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(before[0], 0x78);
  // The plain text colour and not the selected one, because the highlight is still on the first
  // item.
  EXPECT_EQ(after[0], 0x70);
}

TEST_F(MenuTest, ShortOfMemoryTheBoxIsNotMadeAndTheMenuGoesOn) {
  int reported = 0;
  app.LowMemory = [] { return true; };
  // The lambda refers to a local variable, so it must not be called after this test has returned.
  app.OnOutOfMemory = [&] { ++reported; };
  // Down cannot open the box; the bar stays open until Esc.
  EXPECT_EQ(Run({kF10, kDown, kEsc, kZ}), std::vector<std::string>{kZLog});
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(term.Row(1).find("┌"), std::string::npos);
  app.LowMemory = [] { return false; };
  // Run returns the log from its start, so the entry for z would otherwise spoil the next
  // comparison.
  app.Log.clear();
  EXPECT_EQ(Run({kF10, kDown, kEnter}), std::vector<std::string>{"cmd 200"});
}

TEST(MenuBox, BoxKeepsTwoBlanksBeforeLabelsAndStaysOnTheScreen) {
  TMenu m{NewItem("~A~bc", 200, kbNoKey, "Ctrl-F4"), NewItem("Longer name", 201), NewLine()};
  // 3 + 4 + 7 + 2 for the first item; 11 + 4 for the second.
  TRect r = TMenuBox::BoxRect({5, 1}, m, {80, 25});
  // The wider item gives 16 columns, so the right edge, which is exclusive, is 5 + 16 = 21. Three
  // items and two frame lines make five rows, 1 to 6.
  EXPECT_EQ(r, TRect(5, 1, 21, 6));
  // Near the right edge the box moves left; a short screen cuts it.
  EXPECT_EQ(TMenuBox::BoxRect({75, 1}, m, {80, 25}), TRect(64, 1, 80, 6));
  // Five rows do not fit on a screen of three: the box moves up to row 0 and its height is cut to
  // 3.
  EXPECT_EQ(TMenuBox::BoxRect({0, 1}, m, {80, 3}), TRect(0, 0, 16, 3));
}

TEST(MenuData, CopiesOwnTheirSubmenusAndHotKeysAreFoundAtAnyDepth) {
  TMenu m = TestMenu();
  TMenu copy = m;
  // Changed inside the submenu, one level down: if the copy shared its submenus with the original,
  // the next check would read 250.
  copy.Items[0].SubMenu->Items[0].Command = 250;
  EXPECT_EQ(m.Items[0].SubMenu->Items[0].Command, cmOpen);
  const TMenuItem* f = FindHotKey(m, kbCtrlF4);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Command, cmFind);
  EXPECT_EQ(FindHotKey(m, kbF9), nullptr);
  // Without a rule for kbNoKey the search could return the first entry that has no key.
  EXPECT_EQ(FindHotKey(m, kbNoKey), nullptr);  // separators and titles have no key
}

// The Russian layout: each Cyrillic letter lies on the key of the Latin
// character at the same position.
TEST(HotLetters, CyrillicLettersMatchTheirKeysInBothLayouts) {
  // The _866 suffix gives one byte per letter, so that index i names the same key in both strings;
  // in UTF-8 each Cyrillic letter would take two bytes.
  const std::string_view cyrillic = "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ?"_866;
  constexpr std::string_view latin = "QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,./";
  ASSERT_EQ(cyrillic.size(), latin.size());
  for (std::size_t i = 0; i < latin.size(); ++i) {
    auto hot = static_cast<std::uint8_t>(cyrillic[i]);
    auto key = static_cast<std::uint8_t>(latin[i]);
    // Just the letters have a lower case here: Q (0x51) becomes q (0x71), while [ and the other
    // signs stay as they are.
    auto lowerKey = static_cast<std::uint8_t>(key >= 'A' && key <= 'Z' ? key + 32 : key);
    SCOPED_TRACE(std::string(1, static_cast<char>(key)));
    EXPECT_TRUE(IsAltHotKey(AltCodeOfChar(key), hot));
    EXPECT_TRUE(IsMenuHotKey(KeyCodeOfChar(lowerKey), hot));
    EXPECT_TRUE(IsPlainHotKey(KeyCodeOfChar(lowerKey), hot));
    EXPECT_TRUE(IsPlainHotKey(KeyCodeOfChar(key), hot));
    // The question mark is no letter and has no lower case. For the others CP866 splits the small
    // letters into two blocks: Й is 0x89 and gives 0xA9 by adding 0x20, while Ц is 0x96 and gives
    // 0xE6 by adding 0x50.
    if (hot != '?') {
      // The letter itself, both cases, chooses in an open menu but not as a
      // plain key in a dialog.
      std::uint8_t lower =
          hot < 0x90 ? static_cast<std::uint8_t>(hot + 0x20) : static_cast<std::uint8_t>(hot + 0x50);
      EXPECT_TRUE(IsMenuHotKey(KeyCodeOfChar(hot), hot));
      EXPECT_TRUE(IsMenuHotKey(KeyCodeOfChar(lower), hot));
      EXPECT_TRUE(IsAltHotKey(AltCodeOfChar(lower), hot));
      EXPECT_FALSE(IsPlainHotKey(KeyCodeOfChar(lower), hot));
    }
  }
}

TEST(HotLetters, WrongKeysDoNotMatch) {
  auto k = static_cast<std::uint8_t>("К"_866[0]);  // on R
  EXPECT_EQ(HotLetter("~К~ниги"_866), k);
  EXPECT_EQ(HotLetter("Перейти к строке..."_866), 0);
  // A tilde with nothing after it marks no letter, so the result is 0, as for a label without
  // tildes.
  EXPECT_EQ(HotLetter("trailing~"), 0);
  // The Latin K looks like the Cyrillic letter but lies on another key; keys are matched by
  // position, not by shape.
  EXPECT_FALSE(IsAltHotKey(kbAltK, k));
  EXPECT_FALSE(IsAltHotKey(KeyCodeOfChar('r'), k));  // no Alt
  EXPECT_FALSE(IsMenuHotKey(kbAltR, k));             // no character
  EXPECT_FALSE(IsMenuHotKey(KeyCodeOfChar('k'), k));
  EXPECT_FALSE(IsMenuHotKey(kbEnter, k));
  // Zero means that there is no hot letter, so no key may match it.
  EXPECT_FALSE(IsAltHotKey(kbAltR, 0));
  // Latin hot letters ignore case.
  EXPECT_TRUE(IsAltHotKey(kbAltX, 'x'));
  EXPECT_TRUE(IsMenuHotKey(KeyCodeOfChar('X'), 'x'));
  EXPECT_TRUE(IsPlainHotKey(KeyCodeOfChar('x'), 'X'));
}

}  // namespace
