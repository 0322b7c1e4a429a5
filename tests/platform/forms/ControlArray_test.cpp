/*
 * Checks control arrays: loading and unloading members, the errors for wrong indices, and clicks
 * that reach both a member and its array. Members loaded after the form has loaded are run-time
 * members, while those a dialog's constructor loads count as design members and cannot be unloaded
 * singly. The sample dialogs supply both kinds.
 */
#include "platform/forms/ControlArray.h"

#include <gtest/gtest.h>

#include "tests/platform/forms/SampleDialogs.h"
#include "tests/support/ErrorMatchers.h"

namespace {

TEST(ControlArrayTest, MembersLoadedAtRunTimeCopyMemberZeroAndStartHidden) {
  sample::frmChooseLists form;
  form.Load();
  forms::CheckBox& first = form.chkSales(0);
  // Member 0 is changed after the form has loaded; the new member has to copy these current
  // values, not the design ones.
  first.Width(1800);
  first.Height(400);
  first.Caption("first");
  first.Left(77);
  // Index 5 leaves a gap after 0, so Count is 2 while UBound is 5.
  form.chkSales.Load(5);
  forms::CheckBox& fifth = form.chkSales(5);
  EXPECT_EQ(fifth.Index(), 5);
  EXPECT_EQ(fifth.DisplayName(), "chkSales(5)");
  EXPECT_EQ(fifth.Width(), 1800);
  EXPECT_EQ(fifth.Height(), 400);
  EXPECT_EQ(fifth.Caption(), "first");
  EXPECT_EQ(fifth.Left(), 77);
  EXPECT_EQ(fifth.FontName(), "Tahoma");
  EXPECT_EQ(fifth.Parent(), &form.fraSales);
  EXPECT_FALSE(fifth.Visible());
  EXPECT_EQ(form.chkSales.Count(), 2);
  EXPECT_EQ(form.chkSales.LBound(), 0);
  EXPECT_EQ(form.chkSales.UBound(), 5);
  // Members stay together in the tab order, after member 0.
  const auto controls = form.Controls();
  const auto at = [&](const forms::Control* c) {
    return std::find(controls.begin(), controls.end(), c) - controls.begin();
  };
  EXPECT_EQ(at(&fifth), at(&first) + 1);
}

TEST(ControlArrayTest, LoadingAndUnloadingMembersIsChecked) {
  sample::frmHowToSave form;
  form.Load();
  // The dialog's constructor already loaded 1 and 2, so 3 is the first free index.
  form.optMethod.Load(3);
  EXPECT_COM_ERROR(form.optMethod.Load(3), 360, "Object already loaded: optMethod(3) of the dialog frmHowToSave");
  EXPECT_COM_ERROR(form.optMethod.Load(-1), com::vbErr::InvalidCall,
                   "Invalid procedure call or argument: optMethod(-1) of the dialog frmHowToSave cannot be loaded");
  EXPECT_COM_ERROR(form.optMethod(7), 340,
                   "Control array element '7' doesn't exist: optMethod(7) of the dialog frmHowToSave");
  // Members the constructor loaded belong to the design, like member 0.
  EXPECT_COM_ERROR(form.optMethod.Unload(1), 362,
                   "Can't unload controls created at design time: optMethod(1) of the dialog frmHowToSave");
  form.optMethod.Unload(3);
  EXPECT_FALSE(form.optMethod.Exists(3));
  // Unloading also takes the member out of the form's lookup by display name.
  EXPECT_EQ(form.FindControl("optMethod(3)"), nullptr);
  EXPECT_EQ(form.optMethod.Count(), 3);
  form.Unload();
  form.Load();
  EXPECT_EQ(form.optMethod.Count(), 3) << "design members survive an unload";
  EXPECT_EQ(form.optMethod(2).Caption(), "Update only");
}

TEST(ControlArrayTest, ClicksReachTheMemberAndTheArrayWithTheIndex) {
  sample::frmChooseLists form;
  // Three codes make the load handler create members 1 and 2, so chkSales(2) exists for the
  // connection below.
  form.salesCodes = {"A", "B", "C"};
  form.Load();
  int ownClicks = 0;
  auto own = form.chkSales(2).OnClick.Connect([&] { ++ownClicks; });
  form.chkSales(2).Press();
  form.chkSales(0).Press();
  EXPECT_EQ(form.clicked, (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(ownClicks, 1);
  // Boxes start checked after loading, so the first press clears this one and the next press
  // checks it again.
  EXPECT_EQ(form.chkSales(2).Value(), forms::vbUnchecked);
  form.chkSales(2).Press();
  EXPECT_EQ(form.chkSales(2).Value(), forms::vbChecked);
}

TEST(ControlArrayTest, CheckBoxValuesAreChecked) {
  sample::frmChooseLists form;
  form.Load();
  EXPECT_COM_ERROR(form.chkSales(0).Value(3), 380,
                   "Invalid property value: 3 for the check box chkSales(0) of the dialog frmChooseLists (0, 1 or 2)");
}

}  // namespace
