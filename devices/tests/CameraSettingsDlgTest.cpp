#include "devices/CameraSettingsDlg.h"

#include "devices/core/Device.h"
#include "devices/core/DeviceManager.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/sim/SimDeviceBase.h"
#include "devices/sim/SimDriver.h"
#include "devices/sim/tests/SimHostClock.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/WinApp.h"
#include "resources/ProgramResources.h"
#include "testsupport/IsolatedTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

class CameraSettingsDlgTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        SimDriverConfig config;
        config.cameras = 1;
        config.colourCameras = 0;
        config.cards = 0;
        DriverLoader::RegisterDriver("sim", MakeSimFamilies(config, &m_clock.services));
        m_device = DriverLoader::OpenById(CDeviceId(kDeviceTypeCamera, 1, 0));
        ASSERT_NE(m_device, nullptr);
        m_dialog = std::make_unique<CCameraSettingsDlg>(*m_device);
        ASSERT_TRUE(m_dialog->Create(CCameraSettingsDlg::kTemplate, nullptr));
        // OK hides a dialog that is not modal.
        m_dialog->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        m_dialog.reset();
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        DriverLoader::ResetForTests();
        IsolatedTest::TearDown();
    }
    CComboBox& Combo(int id) { return *static_cast<CComboBox*>(m_dialog->GetDlgItem(id)); }
    QString Chosen(int id) { return Combo(id).GetLBText(Combo(id).GetCurSel()); }
    void Choose(int id, const QString& text) {
        const int row = Combo(id).FindStringExact(-1, text);
        ASSERT_GE(row, 0) << text.toStdString();
        Combo(id).SetCurSel(row);
    }
    CSimScript& Script() { return dynamic_cast<CSimDeviceBase*>(m_device->Driver())->Script(); }
    // A click opens the list of combo id, a click on the entry picks it.
    void PickWithMouse(int id, const QString& text) {
        auto* combo = qobject_cast<QComboBox*>(m_dialog->GetDlgItem(id)->GetQWidget());
        ASSERT_NE(combo, nullptr);
        QAbstractItemView* list = combo->view();
        QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); })) << "no list";
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        const QPoint at = list->visualRect(combo->model()->index(row, 0)).center();
        // A list that has only just opened lets a release pass; the user clicks again.
        for (int tries = 0; list->isVisible() && tries < 100; ++tries) {
            QTest::mouseMove(list->viewport(), at);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            if (list->isVisible())
                QTest::qWait(20);
        }
        ASSERT_FALSE(list->isVisible()) << "the list stayed open";
    }
    // Replaces the text of edit id by typing.
    void Type(int id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(m_dialog->GetDlgItem(id)->GetQWidget());
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    void ClickOk() {
        QWidget* ok = m_dialog->GetDlgItem(IDOK)->GetQWidget();
        QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
    }
    std::pair<int, int> Resolution() {
        int width = 0;
        int height = 0;
        m_device->GetResolution(&width, &height);
        return {width, height};
    }

    SimHostClock m_clock;
    CDeviceManager m_manager;
    CWinApp m_app{"settings"};
    CDevice* m_device = nullptr;
    std::unique_ptr<CCameraSettingsDlg> m_dialog;
};

TEST_F(CameraSettingsDlgTest, ShowsTheCamerasValuesAndGivesItTheNewOnes) {
    EXPECT_EQ(m_dialog->GetWindowText(), "Camera Settings");
    double rate = 0;
    m_device->GetRecordRate(&rate);
    std::vector<double> rates;
    m_device->Driver()->GetRateList(&rates);
    EXPECT_EQ(Combo(CCameraSettingsDlg::kRate).GetCount(), static_cast<int>(rates.size()));
    EXPECT_EQ(Chosen(CCameraSettingsDlg::kRate), QString::number(rate));
    EXPECT_EQ(Chosen(CCameraSettingsDlg::kResolution), "1280 x 1024");
    EXPECT_EQ(Chosen(CCameraSettingsDlg::kTrigger), "Software");
    EXPECT_TRUE(
        m_dialog->GetDlgItemText(CCameraSettingsDlg::kMemory).startsWith("Frames in memory: "));

    Choose(CCameraSettingsDlg::kRate, "250");
    Choose(CCameraSettingsDlg::kResolution, "800 x 600");
    Choose(CCameraSettingsDlg::kTrigger, "Video Trigger");
    m_dialog->SetDlgItemText(CCameraSettingsDlg::kExposure, "1500");
    m_dialog->SetDlgItemText(CCameraSettingsDlg::kPostTrigger, "40");
    m_dialog->OnOK();
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    m_device->GetRecordRate(&rate);
    EXPECT_EQ(rate, 250);
    int width = 0;
    int height = 0;
    m_device->GetResolution(&width, &height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(800, 600));
    double exposure = 0;
    m_device->Driver()->GetExposure(&exposure);
    EXPECT_DOUBLE_EQ(exposure, 0.0015);
    DriverTriggerSetting trigger;
    m_device->Driver()->GetTriggerSetting(&trigger);
    EXPECT_EQ(trigger.type, 2);
    EXPECT_EQ(trigger.postTriggerFrames, 40);
}

// The sheet writes back every feature it read: OK without an edit leaves live video while
// recording as the camera had it.
TEST_F(CameraSettingsDlgTest, OkWithoutEditsLeavesLiveVideoWhileRecordingOn) {
    ASSERT_TRUE(m_device->ShowsLiveWhileRecording());
    ClickOk();
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    EXPECT_TRUE(m_device->ShowsLiveWhileRecording());
    int on = 0;
    m_device->GetFeatureOn(CDevice::kFeatureLiveWhileRecording, &on);
    EXPECT_EQ(on, 1);
}

// What the camera refuses is named, as are values no camera could take; the dialog stays open
// showing the camera's own values.
TEST_F(CameraSettingsDlgTest, RefusedValuesAreNamedAndTheDialogStaysOpen) {
    int memory = 0;
    ASSERT_EQ(m_device->Driver()->GetMaxFrames(&memory), 0);
    const QString frames = QStringLiteral("Please enter an integer between 0 and %1.").arg(memory);
    const QString beyond = QString::number(memory + 1);
    const struct {
        const char* exposureUs;
        QString post;
        QString message;
    } cases[] = {
        // A millisecond and a half is longer than a frame at 1000 frames/s.
        {"1500", "10",
         "The camera did not take these settings: exposure.\nIt keeps the values shown now."},
        {"-1", "10", "Please enter a number between 0 and 1000000."},
        {"100", "-3", frames},
        // More frames after the trigger than the memory holds could never be recorded.
        {"100", beyond, frames},
    };
    double before = 0;
    m_device->Driver()->GetExposure(&before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exposureUs);
        Choose(CCameraSettingsDlg::kRate, "1000");
        m_dialog->SetDlgItemText(CCameraSettingsDlg::kExposure, c.exposureUs);
        m_dialog->SetDlgItemText(CCameraSettingsDlg::kPostTrigger, c.post);
        Prompter().ExpectMessageBox(c.message, IDOK);
        m_dialog->OnOK();
        EXPECT_TRUE(m_dialog->IsWindowVisible());
        double exposure = 0;
        m_device->Driver()->GetExposure(&exposure);
        EXPECT_EQ(exposure, before);
    }
    // The camera took the rate and kept its exposure; the dialog shows both as they are now.
    EXPECT_EQ(Chosen(CCameraSettingsDlg::kRate), "1000");
    Prompter().ExpectMessageBox(
        "The camera did not take these settings: exposure.\nIt keeps the values shown now.", IDOK);
    m_dialog->SetDlgItemText(CCameraSettingsDlg::kExposure, "1500");
    m_dialog->SetDlgItemText(CCameraSettingsDlg::kPostTrigger, "10");
    m_dialog->OnOK();
    EXPECT_EQ(m_dialog->GetDlgItemText(CCameraSettingsDlg::kExposure),
              QString::number(before * 1e6));
}

// The frames after the trigger are bounded by what a recording holds at the resolution the user
// picks in the dialog, not at the camera's present one: the memory's frames at that size, at
// most the camera's frame limit.
TEST_F(CameraSettingsDlgTest, TheFramesAfterTheTriggerFollowThePickedResolution) {
    int post = 0;
    const auto postTrigger = [this] {
        DriverTriggerSetting trigger;
        m_device->Driver()->GetTriggerSetting(&trigger);
        return trigger.postTriggerFrames;
    };
    post = postTrigger();
    // Two gigabytes of 8-bit frames.
    const struct {
        int frameLimit;
        const char* size;
        const char* typed;
        const char* memory;   // what the dialog shows once the size is picked
        const char* refusal;  // empty: taken
    } cases[] = {
        // The camera's limit holds a recording to 500 frames whatever the size.
        {500, "640 x 480", "600", "Frames in memory: 500",
         "Please enter an integer between 0 and 500."},
        {100000, "800 x 600", "5000", "Frames in memory: 4473",
         "Please enter an integer between 0 and 4473."},
        {100000, "1280 x 1024", "3000", "Frames in memory: 1638",
         "Please enter an integer between 0 and 1638."},
        {100000, "320 x 240", "7000", "Frames in memory: 27962", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(m_device->Driver()->SetMaxFrames(c.frameLimit), 0);
        PickWithMouse(CCameraSettingsDlg::kResolution, c.size);
        EXPECT_EQ(m_dialog->GetDlgItemText(CCameraSettingsDlg::kMemory).toStdString(), c.memory);
        Type(CCameraSettingsDlg::kPostTrigger, c.typed);
        if (*c.refusal)
            Prompter().ExpectMessageBox(c.refusal, IDOK);
        ClickOk();
        if (*c.refusal) {
            // Nothing reached the camera; the dialog keeps what was typed.
            EXPECT_TRUE(m_dialog->IsWindowVisible());
            EXPECT_EQ(Resolution(), std::make_pair(1280, 1024));
            EXPECT_EQ(postTrigger(), post);
            EXPECT_EQ(m_dialog->GetDlgItemText(CCameraSettingsDlg::kPostTrigger).toStdString(),
                      c.typed);
        }
    }
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    EXPECT_EQ(Resolution(), std::make_pair(320, 240));
    EXPECT_EQ(postTrigger(), 7000);
}

// A refused setting is named in the message; the detail names the camera, what it was asked,
// what it kept and what it allows.
TEST_F(CameraSettingsDlgTest, ARefusalsDetailNamesTheCameraAndWhatItAllows) {
    const QString message = QStringLiteral(
        "The camera did not take these settings: %1.\nIt keeps the values shown now.");
    const struct {
        const char* refused;  // the driver operation that refuses, or none
        std::function<void()> choose;
        const char* setting;
        const char* detail;
    } cases[] = {
        {"SetRecordRate", [this] { Choose(CCameraSettingsDlg::kRate, "250"); }, "record rate",
         "Simulated camera 1 did not take the record rate 250 and keeps 1000; it offers 25, 30, "
         "50, 60, 100, 125, 250, 500, 1000, 2000."},
        {"SetResolution", [this] { Choose(CCameraSettingsDlg::kResolution, "640 x 480"); },
         "resolution",
         "Simulated camera 1 did not take the resolution 640 x 480 and keeps 1280 x 1024; it "
         "offers 1280 x 1024, 1024 x 1024, 1024 x 768, 800 x 600, 640 x 480, 320 x 240."},
        // Longer than a frame at 1000 frames/s.
        {nullptr, [this] { m_dialog->SetDlgItemText(CCameraSettingsDlg::kExposure, "1500"); },
         "exposure",
         "Simulated camera 1 did not take an exposure of 1500 us and keeps 500 us; it takes 1 to "
         "1000 us."},
        {"SetTriggerSetting",
         [this] {
             Choose(CCameraSettingsDlg::kTrigger, "Video Trigger");
             m_dialog->SetDlgItemText(CCameraSettingsDlg::kPostTrigger, "40");
         },
         "trigger",
         "Simulated camera 1 did not take the trigger Video Trigger with 40 frames after it and "
         "keeps Software with 250; it records at most 500 frames."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        if (c.refused)
            Script().Refuse(c.refused, 1);
        c.choose();
        Prompter().ExpectMessageBox(message.arg(c.setting), IDOK);
        m_dialog->OnOK();
        EXPECT_TRUE(m_dialog->IsWindowVisible());
        ASSERT_FALSE(Prompter().Prompts().empty());
        EXPECT_EQ(Prompter().Prompts().back().detail.toStdString(), c.detail);
    }
}

// A camera that holds a recording not yet saved takes new settings only after "Erase device
// memory?": No keeps the recording and shows the camera's own values again, the dialog open;
// Yes lets the recording go and gives the camera the new ones.
TEST_F(CameraSettingsDlgTest, NewSettingsAskBeforeTheyLeaveARecording) {
    ASSERT_EQ(m_device->SetMode(kModeArmed), 0);
    ASSERT_EQ(m_device->Trigger(), 0);
    m_clock.AtTick(m_clock.nowNs / 1000000 + 60000, 1000);
    ASSERT_EQ(m_device->HoldsUnsavedRecording(), 1);
    double rate = 0;
    m_device->GetRecordRate(&rate);
    const QString other = rate == 250 ? QStringLiteral("500") : QStringLiteral("250");

    ASSERT_NO_FATAL_FAILURE(PickWithMouse(CCameraSettingsDlg::kRate, other));
    Prompter().ExpectMessageBox("Erase device memory?", IDNO);
    ClickOk();
    EXPECT_EQ(m_device->HoldsUnsavedRecording(), 1);
    double kept = 0;
    m_device->GetRecordRate(&kept);
    EXPECT_EQ(kept, rate);
    EXPECT_EQ(Chosen(CCameraSettingsDlg::kRate), QString::number(rate));
    EXPECT_TRUE(m_dialog->GetQWidget()->isVisible());

    ASSERT_NO_FATAL_FAILURE(PickWithMouse(CCameraSettingsDlg::kRate, other));
    Prompter().ExpectMessageBox("Erase device memory?", IDYES);
    ClickOk();
    EXPECT_EQ(m_device->HoldsUnsavedRecording(), 0);
    m_device->GetRecordRate(&kept);
    EXPECT_EQ(QString::number(kept), other);
}

}  // namespace
