// A copy saved from any kind of recording opens the next day as what was saved: every kind of
// output the save dialog offers (every AVI compressor the build has, and each image set) from
// a plain AVI without side file, an AVI series, BMP, TIFF and JPEG sets, a RAW recording with
// its side file and a recording held in a camera's memory. A file is opened by a name relative
// to one folder (the camera's recording is played from its memory), the copy saved while the
// program's folder is another, everything closed, and the copy opened as a new document from a
// third: its frames, rate, first frame number and the time of a frame are the source's.

#include "app/tests/ProgramFolderTest.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/sim/SimDriver.h"
#include "devices/sim/tests/SimHostClock.h"
#include "devices/sources/DeviceFrameSources.h"
#include "frames/AviFrameSaver.h"
#include "frames/CfgFileInfo.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "frames/FrameSourcePtr.h"
#include "frames/SampleRecording.h"
#include "frames/SaveVideoParams.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/View.h"
#include "platform/imaging/Bitmap.h"
#include "platform/media/VideoCompressors.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/ImageSequenceSaver.h"
#include "shell/VidraFrameWnd.h"
#include "testsupport/EnterFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kAviRate = 250;

// The simulated camera's recording: 24 frames of 320 x 240 at 500 frames per second, the last
// 10 of them from the trigger on, so that they are numbered -14 to 9.
constexpr int kCameraRate = 500;
constexpr int kCameraWidth = 320;
constexpr int kCameraHeight = 240;
constexpr int kCameraFrames = 24;
constexpr int kPostTriggerFrames = 10;

struct Source {
    const char* name;
    const char* opened;  // inside media/; null for the camera's recording
    std::function<bool(const QString& media)> write;
};

// An image set of 24 colour frames: smooth ramps and a level per frame.
bool WriteImageSet(const QString& media, const char* extension) {
    for (int f = 0; f < 24; ++f) {
        QImage image(48, 32, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 5 + f * 7) % 256, (y * 7 + f * 3) % 256, 40 + f));
        const QString name = QStringLiteral("%1/shot_%2.%3")
                                 .arg(media)
                                 .arg(f, 2, 10, QLatin1Char('0'))
                                 .arg(QLatin1String(extension));
        if (!image.save(name, nullptr, 100))
            return false;
    }
    return true;
}

bool WriteAvi(const QString& path, int frames) {
    TestAviLayout layout{TestAviKind::RawBgr24, 48, 32, frames, 0};
    layout.rate = kAviRate;
    return WriteTestAvi(path, layout);
}

// The sample recording with a start time in its side file as well.
bool WriteRawWithSideFile(const QString& media) {
    const QString raw = media + "/run.raw";
    if (!CSampleRecording::Write(raw))
        return false;
    CCfgFileInfo info;
    if (info.Load(media + "/run.cfg", nullptr, false) != 1)
        return false;
    info.m_hasTimeStamp = 1;
    info.m_year = 2026;
    info.m_month = 3;
    info.m_day = 5;
    info.m_msOfDay = 50'000'250;
    info.m_refFrame = 0;
    return info.Save(media + "/run.cfg") == 1;
}

const Source kSources[] = {
    {"PlainAvi", "disc.avi", [](const QString& m) { return WriteAvi(m + "/disc.avi", 30); }},
    {"AviSeries", "take.avi",
     [](const QString& m) {
         return WriteAvi(m + "/take.avi", 12) && WriteAvi(m + "/take_01.avi", 12);
     }},
    {"BmpSet", "shot_00.bmp", [](const QString& m) { return WriteImageSet(m, "bmp"); }},
    {"TiffSet", "shot_00.tif", [](const QString& m) { return WriteImageSet(m, "tif"); }},
    {"JpegSet", "shot_00.jpg", [](const QString& m) { return WriteImageSet(m, "jpg"); }},
    {"RawWithSideFile", "run.raw", WriteRawWithSideFile},
    {"DeviceRecording", nullptr, [](const QString&) { return true; }},
};

// One kind of output the save dialog offers.
struct Writer {
    QString name;
    int kind;
    int imageType;
    QString codec;  // AVI only
    bool lossless;
};

// The save dialog's own types (its savers' filters, in the dialog's order), an AVI once per
// compressor the build offers.
std::vector<Writer> WritersOfTheSaveDialog() {
    QString avi;
    QString sequences;
    CAviFrameSaver aviSaver(nullptr);
    CImageSequenceSaver sequenceSaver(nullptr);
    aviSaver.GetFilter(&avi);
    sequenceSaver.GetFilter(&sequences);
    const QStringList parts = (avi + sequences).split('|', Qt::SkipEmptyParts);
    std::vector<Writer> writers;
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString extension = parts[i].mid(2).toLower();
        if (extension == QLatin1String("avi")) {
            for (const QString& codec : VideoCompressorNames())
                writers.push_back({"AVI " + codec, CSaveVideoParams::kAvi, 0, codec,
                                   codec == QLatin1String(kNoCompression) ||
                                       codec.contains(QLatin1String("Lossless"))});
            continue;
        }
        const int type = extension == QLatin1String("bmp")   ? CSaveVideoParams::kBmp
                         : extension == QLatin1String("tif") ? CSaveVideoParams::kTiff
                                                             : CSaveVideoParams::kJpeg;
        writers.push_back({parts[i - 1], CSaveVideoParams::kSequence, type, QString(),
                           type != CSaveVideoParams::kJpeg});
    }
    return writers;
}

// What a reopened recording says of frame n: its number, and its time as seconds from the
// trigger and as the time of day when the recording has a start time.
struct FrameFacts {
    int number = 0;
    double seconds = 0;
    QString time;
};

FrameFacts FactsOf(const CFrameSource& source, int n) {
    FrameFacts facts;
    facts.number = source.GetFirstFrameNumber() + n;
    // As the information box tells them; a rate the recording does not know counts as 1.
    const int rate = source.GetRecordedRate();
    facts.seconds = static_cast<double>(facts.number) / (rate > 0 ? rate : 1);
    QString date;
    source.GetFrameTimeText(facts.number, source.GetRecordedRate(), &date, &facts.time);
    if (!facts.time.isEmpty())
        facts.time = date + ' ' + facts.time;
    return facts;
}

class CopyRoundTripTableTest : public ProgramFolderTest,
                               public ::testing::WithParamInterface<Source> {
protected:
    void TearDown() override {
        ProgramFolderTest::TearDown();
        if (m_usesDriver) {
            OpenDevices::DestroyAll();
            OpenDevices::ResetForTests();
            DriverLoader::ResetForTests();
        }
    }

    QString Media(const QString& name) const { return WorkPath("media/" + name); }
    bool MoveTo(const QString& folder) const { return EnterFolder(WorkPath(folder)); }

    // Opens the simulated camera as the program's driver gives it, with memory for exactly
    // kCameraFrames frames, and records once at a clock the test moves.
    void RecordWithTheCamera() {
        SimDriverConfig config;
        config.cameras = 1;
        config.colourCameras = 0;
        config.cards = 0;
        config.cameraMemoryBytes =
            int64_t{DriverRowBytes(kCameraWidth, 8)} * kCameraHeight * kCameraFrames;
        m_usesDriver = true;
        DriverLoader::RegisterDriver("sim", MakeSimFamilies(config, &m_clock.services));
        m_camera = DriverLoader::OpenById(CDeviceId(kDeviceTypeCamera, 1, 0));
        ASSERT_NE(m_camera, nullptr);
        ASSERT_EQ(m_camera->SetResolution(kCameraWidth, kCameraHeight), 0);
        ASSERT_EQ(m_camera->Driver()->SetRecordRate(kCameraRate), 0);
        DriverTriggerSetting trigger;
        ASSERT_EQ(m_camera->Driver()->GetTriggerSetting(&trigger), 0);
        trigger.postTriggerFrames = kPostTriggerFrames;
        ASSERT_EQ(m_camera->Driver()->SetTriggerSetting(trigger), 0);
        ASSERT_EQ(m_camera->SetMode(kModeArmed), 0);
        const int64_t triggerFrame = 100;
        m_clock.AtTick(triggerFrame, kCameraRate);
        ASSERT_EQ(m_camera->Trigger(), 0);
        m_clock.AtTick(triggerFrame + kPostTriggerFrames - 1, kCameraRate);
        m_camera->Driver()->Poll();
        ASSERT_EQ(m_camera->GetMode(), kModeStopped);
    }

    // The source as the user plays it: a file opened by a relative name into a new project, or
    // the camera's recording added to a new project's play group, as a recording that ended does.
    CMeasurementFormDoc* OpenSource(const Source& source) {
        if (source.opened)
            return OpenProject(QStringLiteral("../media/") + QString::fromLatin1(source.opened));
        auto* project = dynamic_cast<CGeneralDoc*>(m_app.CreateDocumentByKey(
            QStringLiteral("DT:Gen"),
            QStringLiteral("__") + QString::fromLatin1(kEmptyPlayGroupPlaceholder), TRUE));
        if (!project) {
            ADD_FAILURE() << "no project";
            return nullptr;
        }
        int handle = -1;
        m_camera->GetHandle(&handle);
        EXPECT_EQ(project->AddPlayback(handle), S_OK);
        Pump();
        CView* groupView = project->FindPlayGroupView();
        return groupView ? dynamic_cast<CMeasurementFormDoc*>(groupView->GetDocument()) : nullptr;
    }

    // The source as a fresh document reads it, or the recording the camera holds.
    CFrameSourcePtr Reference(const Source& source) {
        if (!source.opened)
            return DeviceFrameSources::GetLatestRecording(m_camera);
        CFrameSourcePtr fresh(new CFrameSource);
        EXPECT_EQ(fresh->Open(Media(QString::fromLatin1(source.opened))), 1);
        return fresh;
    }

    void CloseEverything() {
        m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL, 0);
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(OnlyVideoView(), nullptr) << "a video window stayed open";
    }

    SimHostClock m_clock;
    bool m_usesDriver = false;
    CDevice* m_camera = nullptr;
};

TEST_P(CopyRoundTripTableTest, ACopyOpensWithTheFramesRateAndNumbersItWasSavedWith) {
    const Source& source = GetParam();
    ASSERT_TRUE(m_app.InitInstance());
    ASSERT_TRUE(QDir().mkpath(WorkPath("media")));
    ASSERT_TRUE(source.write(WorkPath("media")));
    if (!source.opened) {
        ASSERT_NO_FATAL_FAILURE(RecordWithTheCamera());
    }
    const std::vector<Writer> writers = WritersOfTheSaveDialog();
    ASSERT_GE(writers.size(), 4u);

    for (size_t w = 0; w < writers.size(); ++w) {
        const Writer& writer = writers[w];
        SCOPED_TRACE(writer.name.toStdString());
        const QString saved = WorkPath(QStringLiteral("saved/%1").arg(w));
        ASSERT_TRUE(QDir().mkpath(saved));
        ASSERT_TRUE(MoveTo("start"));
        CMeasurementFormDoc* group = OpenSource(source);
        ASSERT_NE(group, nullptr);
        CFrameSource* original = group->GetVideoSource(0);
        ASSERT_NE(original, nullptr);
        const int count = original->GetFrameCount();
        ASSERT_GE(count, 20);
        if (!source.opened) {
            // The program plays what the camera recorded, numbered from its trigger.
            ASSERT_EQ(original->IsFromDevice(), 1);
            ASSERT_EQ(count, kCameraFrames);
            ASSERT_EQ(original->GetRecordedRate(), kCameraRate);
            ASSERT_EQ(original->GetFirstFrameNumber(), kPostTriggerFrames - kCameraFrames);
        }
        // A range from inside the recording: the copy starts at a frame number of its own.
        const int first = 3;
        const int last = count - 4;

        ASSERT_TRUE(MoveTo("third"));
        const QString destination = saved + "/copy" +
                                    (writer.kind == CSaveVideoParams::kAvi
                                         ? QStringLiteral(".avi")
                                         : CSaveVideoParams::ImageExtension(writer.imageType));
        CSaveVideoParams params =
            QuietSaveParams(writer.kind, writer.imageType, destination, first, last, writer.codec);
        ASSERT_TRUE(group->SavePlayback(group->GetVideoSourceId(0), CMeasurementFormDoc::kTypeVideo,
                                        &params));
        group->SetModifiedFlag(FALSE);
        ASSERT_NO_FATAL_FAILURE(CloseEverything());

        // The next day, from another folder, the copy opens as a document of its own.
        ASSERT_TRUE(MoveTo("fourth"));
        const QString reopened = writer.kind == CSaveVideoParams::kAvi
                                     ? destination
                                     : QFileInfo(params.m_firstWrittenFile).absoluteFilePath();
        ASSERT_TRUE(QFile::exists(reopened)) << reopened.toStdString();
        CMeasurementFormDoc* copyGroup = OpenProject(QDir::current().relativeFilePath(reopened));
        ASSERT_NE(copyGroup, nullptr);
        CFrameSource* copy = copyGroup->GetVideoSource(0);
        ASSERT_NE(copy, nullptr);
        const CFrameSourcePtr reference = Reference(source);
        ASSERT_FALSE(reference.IsEmpty());
        CFrameSource& again = *reference;

        ASSERT_EQ(copy->GetFrameCount(), last - first + 1);
        // A picture set without side file knows no rate: an AVI copy of it then has the rate
        // its own header states, and only the numbers are the source's.
        const bool knowsRate = again.GetRecordedRate() > 0;
        if (knowsRate) {
            EXPECT_EQ(copy->GetRecordedRate(), again.GetRecordedRate());
        }
        EXPECT_EQ(copy->GetFirstFrameNumber(), again.GetFirstFrameNumber() + first);
        for (int n : {0, last - first}) {
            const FrameFacts was = FactsOf(again, first + n);
            const FrameFacts is = FactsOf(*copy, n);
            EXPECT_EQ(is.number, was.number) << "frame " << n;
            if (knowsRate) {
                EXPECT_DOUBLE_EQ(is.seconds, was.seconds) << "frame " << n;
            }
            EXPECT_EQ(is.time, was.time) << "frame " << n;
        }
        for (int n = 0; n < copy->GetFrameCount(); ++n) {
            CFrameImage back;
            CFrameImage was;
            ASSERT_EQ(copy->GetFrame(n, &back, 0), 1) << n;
            ASSERT_EQ(again.GetFrame(first + n, &was, 0), 1) << n;
            const QImage a = back.GetBitmap()->AsQImage().convertToFormat(QImage::Format_RGB32);
            const QImage b = was.GetBitmap()->AsQImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(a.size(), b.size()) << n;
            if (writer.lossless) {
                ASSERT_TRUE(a == b) << "frame " << n << " differs";
                continue;
            }
            // A lossy codec keeps the picture close on average.
            double total = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    total += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
            ASSERT_LE(total / (a.width() * a.height()), 8.0) << "frame " << n;
        }
        copyGroup->SetModifiedFlag(FALSE);
        ASSERT_NO_FATAL_FAILURE(CloseEverything());
    }
}

std::string SourceName(const ::testing::TestParamInfo<Source>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EverySource, CopyRoundTripTableTest, ::testing::ValuesIn(kSources),
                         SourceName);

}  // namespace
