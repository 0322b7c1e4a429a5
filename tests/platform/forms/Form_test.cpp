/*
 * Checks a form's life cycle and the state its controls take from their containers. A modal Show
 * loads the form, hands it to the installed DialogHost and expects it to be unloaded when
 * ShowDialog returns; ActingHost stands in for the user by running a function on the form. The
 * host is global, so the fixture removes it after a test. The remaining tests call Load and Unload
 * directly and need no host.
 */
#include "platform/forms/Form.h"

#include <gtest/gtest.h>

#include "platform/ui/RecordingService.h"
#include "tests/platform/forms/SampleDialogs.h"
#include "tests/support/ErrorMatchers.h"

namespace {

// A dialog host that acts on the form as a test says, then reports whether the form closed.
class ActingHost : public forms::DialogHost {
 public:
  explicit ActingHost(std::function<void(forms::Form&)> act) : m_act(std::move(act)) {}
  void ShowDialog(forms::Form& form) override {
    // Counted before acting, so a call whose action throws is counted too.
    ++shown;
    m_act(form);
  }
  int shown = 0;

 private:
  std::function<void(forms::Form&)> m_act;
};

class FormTest : public ::testing::Test {
 protected:
  // Without this, a host set by one test would still serve the next, and the test that expects no
  // user interface would find one.
  void TearDown() override { forms::SetDialogHost(nullptr); }
  // Installs the host and returns it, so that a test can read how often it was shown.
  std::shared_ptr<ActingHost> Host(std::function<void(forms::Form&)> act) {
    auto host = std::make_shared<ActingHost>(std::move(act));
    forms::SetDialogHost(host);
    return host;
  }
};

TEST_F(FormTest, ModalShowReturnsOnceTheHostHasUnloadedTheDialog) {
  sample::frmHowToSave form;
  // Method 3 maps to option index 2, which the host's action checks before it picks index 0; OK
  // then stores 0 + 1 = 1.
  form.method = 3;
  auto host = Host([](forms::Form& f) {
    // The cast holds because this host is shown no other form than the one above.
    auto& dialog = static_cast<sample::frmHowToSave&>(f);
    EXPECT_TRUE(dialog.Loaded());
    EXPECT_TRUE(dialog.Visible());
    EXPECT_TRUE(dialog.optMethod(2).Value()) << "the load handler preselects the third option";
    dialog.optMethod(0).Press();
    dialog.cmdok.Press();
  });
  form.Show(forms::vbModal);
  EXPECT_EQ(host->shown, 1);
  EXPECT_FALSE(form.Loaded());
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.method, 1) << "fields stay readable after unloading";
}

TEST_F(FormTest, ModelessShowDoesNotCallTheHost) {
  sample::frmHowToSave form;
  // A host is installed on purpose: with none, a wrong call to it could not be noticed.
  auto host = Host([](forms::Form&) { FAIL() << "a modeless form is not handed to the host"; });
  form.Show();
  EXPECT_TRUE(form.Loaded());
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(host->shown, 0);
}

TEST_F(FormTest, WithoutAHostAModalShowFailsNamingTheDialog) {
  sample::frmHowToSave form;
  EXPECT_COM_ERROR(form.Show(forms::vbModal), com::vbErr::InvalidCall,
                   "The dialog frmHowToSave (\" List Exists\") cannot be shown: no user interface is installed");
  EXPECT_FALSE(form.Loaded());
}

TEST_F(FormTest, AHostThatLeavesTheDialogOpenIsAnErrorAndTheDialogIsUnloaded) {
  sample::frmChooseLists form;
  form.salesCodes = {"A", "B"};
  // The action does nothing, so the form is still loaded when ShowDialog returns; Show then
  // unloads it and raises the error.
  Host([](forms::Form&) {});
  EXPECT_COM_ERROR(form.Show(forms::vbModal), com::vbErr::InternalError,
                   "The dialog frmChooseLists was left open by the user interface");
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(form.chkSales.Count(), 1) << "members loaded at run time go with the unload";
}

TEST_F(FormTest, AFailingHostUnloadsTheDialogAndPassesTheErrorOn) {
  sample::frmChooseLists form;
  form.salesCodes = {"A", "B", "C"};
  // The error has to arrive with its own number and text, after the two members loaded for "B" and
  // "C" are gone.
  Host([](forms::Form&) { throw com::Error(42, "host", "no terminal"); });
  EXPECT_COM_ERROR(form.Show(forms::vbModal), 42, "no terminal");
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(form.chkSales.Count(), 1);
}

TEST_F(FormTest, AFailingLoadHandlerLeavesTheFormUnloaded) {
  sample::frmHowToSave form;
  // Throws during loading, before the host's turn; the connection is kept in a local so that the
  // handler stays connected through Show.
  auto failing = form.OnLoad.Connect([] { throw com::Error(7, "Form_Load", "broken"); });
  auto host = Host([](forms::Form&) { FAIL() << "a form that failed to load is not shown"; });
  EXPECT_COM_ERROR(form.Show(forms::vbModal), 7, "broken");
  EXPECT_FALSE(form.Loaded());
}

TEST_F(FormTest, AnUnloadHandlerMayKeepTheFormLoaded) {
  sample::frmHowToSave form;
  int32_t refusals = 1;
  auto guard = form.OnUnload.Connect([&](int32_t& cancel) {
    // The first Unload sees 1 and is refused; the second sees 0 and goes through.
    if (refusals-- > 0) cancel = 1;
  });
  form.Load();
  EXPECT_FALSE(form.Unload());
  EXPECT_TRUE(form.Loaded());
  EXPECT_TRUE(form.Unload());
  EXPECT_FALSE(form.Loaded());
}

TEST_F(FormTest, EveryLoadStartsFromTheDesign) {
  sample::frmChooseLists form;
  form.salesCodes = {"A", "B"};
  form.Load();
  form.chkSales(1).Press();
  form.cmdok.Enabled(false);
  form.Caption("changed");
  ASSERT_TRUE(form.Unload());

  // One code instead of two: a second box left over from the first load would show in the count.
  form.salesCodes = {"C"};
  form.Load();
  EXPECT_EQ(form.Caption(), "Choose Lists");
  EXPECT_EQ(form.chkSales.Count(), 1);
  EXPECT_EQ(form.chkSales(0).Caption(), "C");
  EXPECT_EQ(form.chkSales(0).Value(), forms::vbChecked);
  EXPECT_TRUE(form.cmdok.Enabled());
  EXPECT_EQ(form.chkSales(0).FontName(), "Tahoma");
}

TEST_F(FormTest, OptionButtonsFormOneGroupPerContainer) {
  sample::frmHowToSave form;
  // Created without a container argument, so it sits outside Frame1 and forms a group apart from
  // optMethod.
  auto& outside = form.Add<forms::OptionButton>("optOutside");
  form.Load();
  form.optMethod(0).Value(true);
  outside.Value(true);
  EXPECT_TRUE(form.optMethod(0).Value()) << "an option of another container leaves this group alone";
  form.optMethod(1).Press();
  EXPECT_FALSE(form.optMethod(0).Value());
  EXPECT_TRUE(form.optMethod(1).Value());
  EXPECT_TRUE(outside.Value());
}

// Sales has codes and purchase has none, so the load handler collapses band 1 and sets the height
// to 6300 - 2000 = 4300.
TEST_F(FormTest, ACollapsedBandHidesWhatItHolds) {
  sample::frmChooseLists form;
  form.salesCodes = {"A01", "A02", "A03"};
  form.Load();
  EXPECT_EQ(form.C1Elastic1.Property(forms::kElasticBandSetting, 0, 1), com::Variant(forms::kBandCollapsed));
  EXPECT_TRUE(form.C1Elastic1.IsBandCollapsed(0, 1));
  EXPECT_FALSE(form.C1Elastic1.IsBandCollapsed(0, 0));
  EXPECT_FALSE(form.chkPurchase(0).IsShown());
  // chkPurchase(0) is invisible by design as well, so the frame is the control that shows the
  // effect of the band.
  EXPECT_FALSE(form.fraPurchase.IsShown());
  EXPECT_TRUE(form.chkSales(2).IsShown());
  EXPECT_EQ(form.Height(), 4300);
  EXPECT_COM_ERROR(form.chkPurchase(0).Press(), com::vbErr::InvalidCall,
                   "The check box chkPurchase(0) of the dialog frmChooseLists cannot be clicked: it is hidden");

  EXPECT_COM_ERROR(form.C1Elastic1.Property(101, 0, 0, 1), com::vbErr::NotSupported,
                   "Object doesn't support this property or method: property 101 of the elastic container C1Elastic1");
  form.Unload();
  // With codes in both groups the load handler leaves the bands alone, so the open band can come
  // only from the reset to the design.
  form.purchaseCodes = {"P1"};
  form.Load();
  EXPECT_FALSE(form.C1Elastic1.IsBandCollapsed(0, 1)) << "the band setting returns to the design on load";
}

TEST_F(FormTest, DisabledContainersDisableWhatTheyHold) {
  sample::frmChooseLists form;
  form.salesCodes = {"A"};
  form.Load();
  form.fraSales.Enabled(false);
  EXPECT_TRUE(form.chkSales(0).IsShown());
  // The box's own Enabled is untouched; IsActive also takes the containers into account, and Press
  // follows it.
  EXPECT_FALSE(form.chkSales(0).IsActive());
  EXPECT_COM_ERROR(form.chkSales(0).Press(), com::vbErr::InvalidCall,
                   "The check box chkSales(0) of the dialog frmChooseLists cannot be clicked: it is disabled");
}

TEST_F(FormTest, FindsControlsByDisplayNameAndTheCancelButton) {
  sample::frmChooseLists form;
  form.salesCodes = {"A", "B"};
  form.Load();
  // Lookup ignores case and uses the index as part of the name; with two codes there is no member
  // 2.
  EXPECT_EQ(form.FindControl("CHKSALES(1)"), &form.chkSales(1));
  EXPECT_EQ(form.FindControl("cmdok"), &form.cmdok);
  EXPECT_EQ(form.FindControl("chkSales(2)"), nullptr);
  EXPECT_EQ(form.CancelButton(), &form.cmdCancel);
  EXPECT_EQ(form.DefaultButton(), &form.cmdok);
  form.cmdCancel.Visible(false);
  EXPECT_EQ(form.CancelButton(), nullptr) << "a hidden Cancel button cannot be pressed";
}

}  // namespace
