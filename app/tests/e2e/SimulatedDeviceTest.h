#pragma once

#include "app/tests/e2e/E2eSupport.h"
#include "devices/CamView.h"
#include "devices/ConnectionAssistantDlg.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerView.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/RecordGroup.h"
#include "devices/sources/DeviceDataSets.h"
#include "devices/sources/DeviceFrameSources.h"
#include "frames/AviSaveAssistantDlg.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "platform/framework/Document.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/View.h"
#include "sensordata/model/SensorDataSet.h"
#include "shell/RadioChoiceDlg.h"
#include "shell/SliderNumberDlg.h"
#include "shell/ViewChildedFrame.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"

#include <QAction>
#include <QByteArray>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <vector>

// The frame number the simulated camera writes at the start of a frame's first row (the last
// row of the bitmap); ~0 when the frame cannot be read.
inline uint32_t FrameNumberOf(const CFrameImage& frame) {
    CFrameImage image;
    imaging::BitmapData data;
    if (!image.CopyFrom(frame) || !image.LockBits(nullptr, imaging::ImageLockModeRead,
                                                  imaging::PixelFormat8bppIndexed, &data))
        return ~0u;
    uint32_t number = 0;
    std::memcpy(&number,
                static_cast<const BYTE*>(data.Scan0) + int64_t{data.Stride} * (data.Height - 1), 4);
    image.UnlockBits(&data);
    return number;
}

// What a device's memory holds: a camera's frame numbers in order, a card's scan count.
inline std::vector<uint32_t> HeldFrames(CDevice* device) {
    std::vector<uint32_t> frames;
    int type = 0;
    device->GetType(&type);
    if (type == kDeviceTypeDataCard) {
        const CSharedRef<CSensorDataSet> data = DeviceDataSets::CopyMemory(device);
        if (!data.IsEmpty())
            frames.push_back(static_cast<uint32_t>(data->GetScanCount()));
        return frames;
    }
    const CFrameSourcePtr video = DeviceFrameSources::GetLatestRecording(device);
    CFrameImage image;
    for (int k = 0; !video.IsEmpty() && k < video->GetFrameCount(); ++k)
        frames.push_back(video->GetFrame(k, &image, 0) == 1 ? FrameNumberOf(image) : ~0u);
    return frames;
}

// The playback of a device's memory among the shown windows, or null.
inline CVidView* ShownDevicePlayback() {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget));
        if (view && !dynamic_cast<CCamView*>(view) && view->GetSourceKind() == 1 &&
            view->GetQWidget()->isVisible())
            return view;
    }
    return nullptr;
}

// Presses OK in the compression assistant once it shows.
inline void AcceptAssistantWhenShown() {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        AVISaveAssistantDlg* assistant = FindWindowOf<AVISaveAssistantDlg>();
        if (!assistant || !assistant->GetQWidget()->isVisible())
            return;
        assistant->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        timer->deleteLater();
    });
    timer->start();
}

// Answers the slider dialog of that title with value once it shows.
inline void AnswerSliderWhenShown(const QString& title, int value, bool* done) {
    WhenShown<CSliderNumberDlg>(
        [title, value](CSliderNumberDlg* dialog) {
            EXPECT_EQ(dialog->GetQWidget()->windowTitle(), title);
            dialog->SetDlgItemText(CSliderNumberDlg::kValueId, QString::number(value));
            Click(dialog, IDOK);
        },
        done);
}

// A program test on the simulated driver (RM_SIM_DRIVER_DIR, given by each flow's target) with
// the numbers of mono cameras, colour cameras and data cards it offers.
class SimulatedDeviceTest : public ProgramTest {
protected:
    SimulatedDeviceTest(int cameras, int colourCameras, int cards)
        : m_cameras(QByteArray::number(cameras)),
          m_colourCameras(QByteArray::number(colourCameras)),
          m_cards(QByteArray::number(cards)) {}

    void SetUp() override {
        qputenv(kDriverPathVariable, RM_SIM_DRIVER_DIR);
        qputenv("REELMARK_SIM_CAMERAS", m_cameras);
        qputenv("REELMARK_SIM_COLOUR_CAMERAS", m_colourCameras);
        qputenv("REELMARK_SIM_CARDS", m_cards);
        DriverLoader::ResetForTests();
        ProgramTest::SetUp();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        qunsetenv(kDriverPathVariable);
        qunsetenv("REELMARK_SIM_CAMERAS");
        qunsetenv("REELMARK_SIM_COLOUR_CAMERAS");
        qunsetenv("REELMARK_SIM_CARDS");
    }

    // Chooses row of the Device Selection dialog once it shows, after a scan.
    static void SelectDeviceWhenShown(int row, bool* done) {
        WhenShown<CDeviceSelectionDlg>(
            [row](CDeviceSelectionDlg* dialog) {
                Click(dialog, CDeviceSelectionDlg::kScan);
                static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kDeviceList))
                    ->SetCurSel(row);
                Click(dialog, IDOK);
            },
            done);
    }

    // Chooses the device called name of family in the Device Selection dialog once it shows,
    // after a scan of that family.
    static void SelectDeviceWhenShown(const QString& family, const QString& name, bool* done) {
        WhenShown<CDeviceSelectionDlg>(
            [family, name](CDeviceSelectionDlg* dialog) {
                const auto choose = [dialog](int id, const QString& text) {
                    auto* list = static_cast<CListBox*>(dialog->GetDlgItem(id));
                    for (int i = 0; i < list->GetCount(); ++i) {
                        if (list->GetText(i) == text)
                            list->SetCurSel(i);
                    }
                };
                choose(CDeviceSelectionDlg::kFamilyList, family);
                Click(dialog, CDeviceSelectionDlg::kScan);
                choose(CDeviceSelectionDlg::kDeviceList, name);
                Click(dialog, IDOK);
            },
            done);
    }

    // Opens the first device of Device Selection from File/Open Camera... and waits until its
    // live window shows; null, after a test failure, when it does not.
    static CCamView* OpenCamera(QMainWindow* window) {
        QAction* open = MenuAction(window, QStringLiteral("File/Open Camera..."));
        EXPECT_NE(open, nullptr);
        if (!open)
            return nullptr;
        bool selected = false;
        SelectDeviceWhenShown(0, &selected);
        open->trigger();
        EXPECT_TRUE(WaitFor([&] { return selected; })) << "no Device Selection";
        CCamView* view = nullptr;
        const bool shown = WaitFor([&] {
            view = FindWindowOf<CCamView>();
            return view && view->GetDevice() && view->GetStreamWnd() &&
                   view->GetStreamWnd()->GetQWidget()->isVisible();
        });
        EXPECT_TRUE(shown) << "no camera window";
        return shown ? view : nullptr;
    }

    // The number of the frame the camera takes now, as its live picture gives it; -1 when it
    // cannot be read.
    static int64_t LiveFrameNumber(CDevice& device) {
        DriverImageFormat format;
        if (device.GetImageFormat(&format) != 0)
            return -1;
        std::vector<unsigned char> buffer(static_cast<size_t>(format.rowBytes) * format.height);
        int64_t frame = -1;
        if (device.Driver()->ReadLiveFrame(buffer.data(), static_cast<int64_t>(buffer.size()),
                                           &frame) != 0)
            return -1;
        return frame;
    }

    // A project with the sample and a record controller around the first simulated camera,
    // added from the Record menu: the camera's live view.
    static CCamView* OpenCameraInProject(QMainWindow* window) {
        QAction* add = nullptr;
        if (!WaitFor([&] {
                add = FindItem(window, QStringLiteral("Record/Add Video or Device..."));
                return add != nullptr;
            }))
            return nullptr;
        bool session = false;
        WhenShown<CRadioChoiceDlg>(
            [](CRadioChoiceDlg* dialog) {
                Click(dialog, CRadioChoiceDlg::kFirstRadioId);
                Click(dialog, IDOK);
            },
            &session);
        bool selected = false;
        WhenShown<CDeviceSelectionDlg>(
            [](CDeviceSelectionDlg* dialog) {
                Click(dialog, CDeviceSelectionDlg::kScan);
                static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kDeviceList))
                    ->SetCurSel(0);
                Click(dialog, IDOK);
            },
            &selected);
        add->trigger();
        CCamView* camera = nullptr;
        const bool shown = WaitFor([&] {
            camera = FindWindowOf<CCamView>();
            return session && selected && camera && camera->GetDevice();
        });
        return shown ? camera : nullptr;
    }

    // The first simulated camera added to a project from the Record menu, with the project's
    // record controller and the objects a flow works on.
    struct ProjectCamera {
        CCamView* camera = nullptr;
        CRecordControllerView* controller = nullptr;
        CRecordControllerFrame* recordFrame = nullptr;
        CRecordControllerDoc* doc = nullptr;
        CRecordGroup* group = nullptr;
        CDevice* device = nullptr;
    };
    // OpenCameraInProject and what surrounds the camera; every member set, or a test failure
    // naming the first one missing.
    static ProjectCamera OpenProjectCamera(QMainWindow* window) {
        ProjectCamera project;
        project.camera = OpenCameraInProject(window);
        if (!project.camera) {
            ADD_FAILURE() << "no camera window";
            return project;
        }
        project.controller =
            dynamic_cast<CRecordControllerView*>(project.camera->GetParentFrame()->GetParent());
        if (!project.controller) {
            ADD_FAILURE() << "the camera is in no record controller";
            return project;
        }
        project.recordFrame =
            dynamic_cast<CRecordControllerFrame*>(project.controller->GetParentFrame());
        project.doc = project.controller->GetControllerDocument();
        project.group = project.doc ? project.doc->GetRecordGroup() : nullptr;
        project.device = project.camera->GetDevice();
        EXPECT_TRUE(project.recordFrame && project.doc && project.group && project.device)
            << "a record controller without its frame, document, group or device";
        return project;
    }
    // The control-panel tab bar that holds page, with its "Record" tab; null when none does.
    static QTabBar* RecordTabBarOf(CWnd& page) {
        for (QWidget* up = page.GetQWidget(); up; up = up->parentWidget()) {
            for (QTabBar* tabs : up->findChildren<QTabBar*>()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (tabs->tabText(i) == QLatin1String("Record"))
                        return tabs;
                }
            }
        }
        return nullptr;
    }

    // A click on the device's window, then on the "Record" tab that holds page: the page as the
    // user sees it for that device.
    static void BringRecordPageFor(CView* view, CWnd& page) {
        QTest::mouseClick(view->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTabBar* tabs = RecordTabBarOf(page);
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("Record"))
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
        }
        ASSERT_TRUE(WaitFor([&] { return page.GetQWidget()->isVisible(); }));
    }

    // Answers the slider dialog of that title with value when the button is clicked. Only a
    // dialog of its own counts: a page may hold a slider of the same kind inside it.
    static void AnswerSlider(CWnd* page, int button, const QString& title, int value) {
        bool asked = false;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<CSliderNumberDlg*>(CWnd::FromWidgetPermanent(window));
                if (asked || !dialog || !window->isVisible())
                    continue;
                asked = true;
                EXPECT_EQ(window->windowTitle(), title);
                dialog->SetDlgItemText(CSliderNumberDlg::kValueId, QString::number(value));
                Click(dialog, IDOK);
            }
        });
        look.start();
        Click(page, button);
        EXPECT_TRUE(asked) << title.toStdString();
    }

    // Record/Add Device...: the device called name of family joins the controller in front; the
    // connection assistant that follows is closed.
    static void AddDeviceFromMenu(QMainWindow* window, const QString& family, const QString& name) {
        QAction* add = FindItem(window, QStringLiteral("Record/Add Device..."));
        ASSERT_NE(add, nullptr);
        bool selected = false;
        bool assisted = false;
        SelectDeviceWhenShown(family, name, &selected);
        WhenShown<CConnectionAssistantDlg>(
            [](CConnectionAssistantDlg* dialog) { Click(dialog, IDOK); }, &assisted);
        add->trigger();
        ASSERT_TRUE(WaitFor([&] { return selected && assisted; })) << "no Device Selection";
    }

    // The names of the controller's device windows, in the order they were added.
    static QStringList DeviceNames(CRecordControllerDoc* doc) {
        QStringList names;
        for (CViewChildedFrame* frame : doc->DeviceFrames())
            names << frame->GetActiveView()->GetDocument()->GetTitle();
        return names;
    }

private:
    QByteArray m_cameras;
    QByteArray m_colourCameras;
    QByteArray m_cards;
};
