#include "app/tests/e2e/ChildProgram.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/UpdateCheckOff.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include <initializer_list>
#include <tuple>
#include <vector>

// The program's own end, as a user reaches it: the built program (with the sanitizers of this
// build) runs as a child process on the test's X server with the simulated driver; the user opens
// a device's window with the keyboard and leaves the program by File/Exit, Ctrl+Q or the main
// window's close button. It must end by itself, with exit code 0 and no sanitizer report.

namespace {

// Waits for the window whose title matches window (the main window when empty), gives it the
// keyboard and presses the keys.
struct Step {
    QString window;
    QStringList keys;
};

// In Device Selection, with the wanted family chosen: Scan, the first device found, Select.
const QStringList kScanAndSelectFirst = {QStringLiteral("Tab"),   QStringLiteral("Tab"),
                                         QStringLiteral("space"), QStringLiteral("shift+Tab"),
                                         QStringLiteral("Home"),  QStringLiteral("Return")};
const QString kDeviceSelection = QStringLiteral("^Device Selection$");

struct Use {
    const char* name;
    bool withSample;  // started with the sample recording, which opens in a project
    std::vector<Step> steps;
};

// How the user opens and uses each kind of device window; the last step's window closes once
// it has done its work.
std::vector<Use> Uses() {
    const auto keys = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* name : names)
            list << QString::fromLatin1(name);
        return list;
    };
    const QStringList chooseCard = keys({"Down"}) + kScanAndSelectFirst;
    return {
        // File/Open Camera...
        {"CameraWindow",
         false,
         {{QString(), keys({"alt+f", "c"})}, {kDeviceSelection, kScanAndSelectFirst}}},
        // Record/Add Video or Device..., "Live Camera", OK.
        {"RecordController",
         true,
         {{QString(), keys({"alt+r", "v"})},
          {QStringLiteral("^Session Selection$"), keys({"Tab", "Tab", "Tab", "space", "Return"})},
          {kDeviceSelection, kScanAndSelectFirst}}},
        // Record/New Record Controller (Second Generation)..., then its Record/Add Device...
        {"SecondGenerationController",
         true,
         {{QString(), keys({"alt+r", "s"})},
          {QStringLiteral("^Empty Record Controller$"), keys({"alt+r", "d"})},
          {kDeviceSelection, kScanAndSelectFirst}}},
        // A camera, then Tools/Auto-Record Controller...: Engage, Disengage, Cancel.
        {"AutoRecordController",
         false,
         {{QString(), keys({"alt+f", "c"})},
          {kDeviceSelection, kScanAndSelectFirst},
          {QString(), keys({"alt+t", "Down", "Down", "Down", "Down", "Down", "Return"})},
          {QStringLiteral("^Auto-Record Controller$"),
           keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space", "space",
                 "Escape"})}}},
        // Tools/Data Acquisition..., the card's family.
        {"AcquisitionWindow",
         false,
         {{QString(), keys({"alt+t", "Down", "Down", "Down", "Return"})},
          {kDeviceSelection, chooseCard}}},
    };
}

enum class Exit { kFileExit, kCtrlQ, kCloseButton };

class ProgramExitFlow : public IsolatedTest,
                        public ::testing::WithParamInterface<std::tuple<size_t, Exit>> {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
    }
};

TEST_P(ProgramExitFlow, EndsWithExitCodeZeroAndNoSanitizerReport) {
    const Use use = Uses()[std::get<0>(GetParam())];
    const Exit exit = std::get<1>(GetParam());
    ChildProgram program(QStringLiteral(REELMARK_BINARY),
                         ChildProgram::SimulatedDevicesEnvironment(WorkDir()));
    ASSERT_TRUE(program.Start(use.withSample ? QStringList{QStringLiteral(SAMPLE_RECORDING_PATH)}
                                             : QStringList()))
        << "the main window did not show\n"
        << program.StandardError().toStdString();
    for (const Step& step : use.steps) {
        if (step.window.isEmpty())
            ASSERT_TRUE(program.FocusMainWindow());
        else
            ASSERT_NE(program.WaitForWindow(step.window), 0UL)
                << step.window.toStdString() << " did not show";
        ASSERT_TRUE(program.Keys(step.keys));
    }
    ASSERT_TRUE(program.WaitForNoWindow(use.steps.back().window))
        << use.steps.back().window.toStdString() << " stays";

    switch (exit) {
        case Exit::kFileExit:
            ASSERT_TRUE(program.FocusMainWindow());
            ASSERT_TRUE(program.Keys({QStringLiteral("alt+f"), QStringLiteral("x")}));
            break;
        case Exit::kCtrlQ:
            ASSERT_TRUE(program.FocusMainWindow());
            ASSERT_TRUE(program.Keys({QStringLiteral("ctrl+q")}));
            break;
        case Exit::kCloseButton:
            ASSERT_TRUE(program.CloseMainWindow());
            break;
    }
    ASSERT_TRUE(program.WaitForEnd()) << "the program did not end";
    EXPECT_TRUE(program.EndedNormally()) << program.StandardError().toStdString();
    EXPECT_EQ(program.ExitCode(), 0) << program.StandardError().toStdString();
    EXPECT_FALSE(program.HasSanitizerReport()) << program.StandardError().toStdString();
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<size_t, Exit>>& info) {
    static const char* const exits[] = {"FileExit", "CtrlQ", "CloseButton"};
    return std::string(Uses()[std::get<0>(info.param)].name) + "_" +
           exits[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryWindowEveryExit, ProgramExitFlow,
                         ::testing::Combine(::testing::Range<size_t>(0, 5),
                                            ::testing::Values(Exit::kFileExit, Exit::kCtrlQ,
                                                              Exit::kCloseButton)),
                         CaseName);

}  // namespace
