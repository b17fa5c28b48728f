/*
 * Tests of the drawing properties dialog and its subclasses for calipers, information boxes, jump
 * notes, length calibration and sliders. A fixture registers a named resource module of dialog
 * templates for each test. Each test loads a dialog from an object, changes its fields or open
 * controls, and applies it back. The checks cover which controls each object type enables, how
 * list indices map to object values, and how bad input is rejected with a message. They also cover
 * how colour buttons and the please-wait box behave, and that an apply without edits leaves an
 * object's stored bytes and modified flag unchanged.
 */
#include "platform/framework/Archive.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/ResourceChain.h"
#include "resources/DrawPropsTemplates.h"
#include "testsupport/IsolatedTest.h"
#include "views/CalipersPropsDlg.h"
#include "views/DrawArc.h"
#include "views/DrawCalipers.h"
#include "views/DrawCalipersB.h"
#include "views/DrawDimAngle.h"
#include "views/DrawDimLength.h"
#include "views/DrawInfo.h"
#include "views/DrawInfoPropsDlg.h"
#include "views/DrawJumpNote.h"
#include "views/DrawLengthCalibration.h"
#include "views/DrawLine.h"
#include "views/DrawPolygon.h"
#include "views/DrawPropsDlg.h"
#include "views/DrawRect.h"
#include "views/DrawSlider.h"
#include "views/DrawText.h"
#include "views/JumpNotePropsDlg.h"
#include "views/LengthCalibrationPropsDlg.h"
#include "views/MeasurePointNote.h"
#include "views/PleaseWaitDlg.h"
#include "views/SliderPropsDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace {

using D = CDrawPropsDlg;

class MeasurePropsDlgTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        m_module.name = QStringLiteral("properties");
        m_module.dialogs = DrawPropsTemplates();
        CResourceChain::AddModule(&m_module);
    }
    // Takes the module out of the chain so it keeps no pointer to m_module once the fixture is
    // destroyed.
    void TearDown() override {
        CResourceChain::RemoveModule(&m_module);
        IsolatedTest::TearDown();
    }
    // Sets the text of the line edit with the given id; a failed ASSERT here ends only this
    // helper, and the calling test carries on.
    static void SetEdit(CDialog& dialog, int id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)->GetQWidget());
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }

    CResourceModule m_module;
};

TEST_F(MeasurePropsDlgTest, EachDialogKnowsItsOwnType) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDrawPropsDlg>()> make;
        // The types for which the dialog reports 1 and enables the font face.
        std::vector<int> own;
    };
    const Case cases[] = {
        {"calipers", [] { return std::make_unique<CCalipersPropsDlg>(); }, {10, 16}},
        {"information", [] { return std::make_unique<CDrawInfoPropsDlg>(); }, {14}},
        {"jump note", [] { return std::make_unique<CJumpNotePropsDlg>(); }, {12}},
        {"calibration", [] { return std::make_unique<CLengthCalibrationPropsDlg>(); }, {11}},
        {"slider", [] { return std::make_unique<CSliderPropsDlg>(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = c.make();
        // Every type from 1 to 16 goes through each dialog: an own type reports 1 and enables the
        // font face, any other reports 0 and leaves it off, and the fill colour is on for every
        // type outside the list and, among own types, only for 12.
        for (int type = 1; type <= 16; ++type) {
            int result = -1;
            dialog->EnableForType(type, &result);
            const bool own = std::find(c.own.begin(), c.own.end(), type) != c.own.end();
            EXPECT_EQ(result, own ? 1 : 0) << type;
            // The labelled set and the note set show the font; the shape set the fill.
            EXPECT_EQ(dialog->IsControlEnabled(D::kFontFace), own) << type;
            EXPECT_EQ(dialog->IsControlEnabled(D::kFillColour), !own || type == 12) << type;
        }
    }
    CJumpNotePropsDlg note;
    // A null result pointer is passed here; only the control states are checked.
    note.EnableForType(12, nullptr);
    EXPECT_FALSE(note.IsControlEnabled(D::kLineColour));
    EXPECT_TRUE(note.IsControlEnabled(D::kText));
}

TEST_F(MeasurePropsDlgTest, LoadAndApplyPerObjectType) {
    // Information box: the size list shows height 18 as "18"; choosing 24 stores 24.
    CDrawInfo info;
    CDrawInfoPropsDlg infoDlg;
    infoDlg.LoadFromObject(&info);
    // The information box loads as type 14; its size indices 13 and 19 stand for heights 18 and
    // 24, one offset that also fits the calipers' index 7 for height 12 below.
    EXPECT_EQ(infoDlg.m_type, 14);
    EXPECT_EQ(infoDlg.m_fontSizeIndex, 13);
    infoDlg.m_fontSizeIndex = 19;
    infoDlg.m_textColour = 0x123456;
    EXPECT_TRUE(infoDlg.ApplyToObject(&info));
    EXPECT_EQ(info.GetFontHeight(), 24);
    EXPECT_EQ(info.GetTextColor(), 0x123456u);

    // Jump note: the default fade loads as 50 % and an unchanged OK keeps opacity 128.
    CDrawJumpNote note;
    note.SetFrame(3);
    note.SetCurrentFrame(4);
    CJumpNotePropsDlg noteDlg;
    noteDlg.LoadFromObject(&note);
    // The default fade loads as 50 percent; an unchanged apply gives back opacity 128, and 100
    // percent gives 0.
    EXPECT_EQ(noteDlg.m_transparencyPercent, 50);
    EXPECT_TRUE(noteDlg.ApplyToObject(&note));
    EXPECT_EQ(note.Opacity(), 128);
    noteDlg.m_transparencyPercent = 100;
    noteDlg.ApplyToObject(&note);
    EXPECT_EQ(note.Opacity(), 0);

    // Measure point: the shape set; its fade is not touched.
    CMeasurePointNote point;
    point.SetFrame(1);
    // The jump note dialog also loads a measure point, as type 15; its line colour is applied,
    // while its opacity stays 255 - 175 even with the percentage set to 0.
    noteDlg.LoadFromObject(&point);
    EXPECT_EQ(noteDlg.m_type, 15);
    noteDlg.m_transparencyPercent = 0;
    noteDlg.m_lineColour = 0x00AA00;
    noteDlg.ApplyToObject(&point);
    EXPECT_EQ(point.GetLineColor(), 0x00AA00u);
    EXPECT_EQ(point.Opacity(), 255 - 175);

    // Length calibration: length and units reach the calibration; units -1 stay -1, and a
    // length that is not above 0 is not taken.
    CDrawLengthCalibration calibration;
    CCalibrationData data;
    // Units -1 is written into the calibration before loading, so the units index shows -1, and
    // the length loads as 1.0.
    calibration.GetCalibration(&data);
    data.SetUnits(-1);
    calibration.SetCalibration(&data);
    CLengthCalibrationPropsDlg calibrationDlg;
    calibrationDlg.LoadFromObject(&calibration);
    EXPECT_EQ(calibrationDlg.m_unitsIndex, -1);
    EXPECT_EQ(calibrationDlg.m_length, 1.0);
    // A zero length is refused: after this apply, both units and distance read back as they were.
    calibrationDlg.m_length = 0.0;
    calibrationDlg.ApplyToObject(&calibration);
    calibration.GetCalibration(&data);
    int units = 0;
    double distance = 0.0;
    data.GetUnits(&units);
    data.GetDistance(&distance);
    EXPECT_EQ(units, -1);
    EXPECT_EQ(distance, 1.0);
    // A positive length and units index 3 reach the calibration unchanged as its distance and
    // units.
    calibrationDlg.m_length = 12.5;
    calibrationDlg.m_unitsIndex = 3;
    calibrationDlg.ApplyToObject(&calibration);
    calibration.GetCalibration(&data);
    data.GetUnits(&units);
    data.GetDistance(&distance);
    EXPECT_EQ(units, 3);
    EXPECT_EQ(distance, 12.5);

    // Calipers: line and font; a thickness index outside the list keeps the thickness.
    CDrawCalipers caliper;
    CCalipersPropsDlg caliperDlg;
    caliperDlg.LoadFromObject(&caliper);
    // The calipers' default thickness 3 loads as index 2; index -1 lies outside the list and keeps
    // 3, while size index 7 gives label height 12.
    EXPECT_EQ(caliperDlg.m_thicknessIndex, 2);
    caliperDlg.m_thicknessIndex = -1;
    caliperDlg.m_fontSizeIndex = 7;
    caliperDlg.ApplyToObject(&caliper);
    EXPECT_EQ(caliper.GetLineThickness(), 3);
    EXPECT_EQ(caliper.GetLabelHeight(), 12);

    // Slider: the shape fields whatever the type.
    CDrawRect rect;
    rect.SetFilled(TRUE);
    CSliderPropsDlg sliderDlg;
    // The slider dialog loads and applies a plain rectangle's filled flag as well.
    sliderDlg.LoadFromObject(&rect);
    EXPECT_EQ(sliderDlg.m_filled, 1);
    sliderDlg.m_filled = 0;
    sliderDlg.ApplyToObject(&rect);
    EXPECT_FALSE(rect.GetFilled());
}

TEST_F(MeasurePropsDlgTest, OpenDialogValidatesAndEnablesControls) {
    CDrawJumpNote note;
    CJumpNotePropsDlg dialog;
    dialog.LoadFromObject(&note);
    // Once the window is open, its control states follow the jump note's type, and the size list
    // holds 96 heights with 18 selected.
    ASSERT_TRUE(dialog.Create(CJumpNotePropsDlg::kTemplate));
    EXPECT_FALSE(dialog.GetDlgItem(D::kLineColour)->IsWindowEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(D::kText)->IsWindowEnabled());
    auto* sizes = qobject_cast<QComboBox*>(dialog.GetDlgItem(D::kFontSize)->GetQWidget());
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->count(), 96);
    EXPECT_EQ(sizes->currentText(), "18");
    // An out-of-range transparency raises the message box and the apply fails, leaving the
    // off-frame opacity at its default fraction.
    SetEdit(dialog, CJumpNotePropsDlg::kTransparency, "150");
    Prompter().ExpectMessageBox("Please enter an integer between 0 and 100.", IDOK);
    EXPECT_FALSE(dialog.ApplyToObject(&note));
    double fraction = 0.0;
    note.GetOffFrameOpacity(&fraction);
    EXPECT_DOUBLE_EQ(fraction, 127.0 / 255.0);
    // Twenty percent applies as an off-frame fraction of 0.2.
    SetEdit(dialog, CJumpNotePropsDlg::kTransparency, "20");
    EXPECT_TRUE(dialog.ApplyToObject(&note));
    note.GetOffFrameOpacity(&fraction);
    EXPECT_DOUBLE_EQ(fraction, 0.2);
    dialog.DestroyWindow();

    CDrawLengthCalibration calibration;
    CLengthCalibrationPropsDlg calibrationDlg;
    calibrationDlg.LoadFromObject(&calibration);
    ASSERT_TRUE(calibrationDlg.Create(CLengthCalibrationPropsDlg::kTemplate));
    // The units list, found by its control id, shows Centimeters for a new calibration.
    auto* units = qobject_cast<QComboBox*>(calibrationDlg.GetDlgItem(2205)->GetQWidget());
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->currentText(), "Centimeters");
    // A zero length typed into the edit is refused with its own message.
    SetEdit(calibrationDlg, CLengthCalibrationPropsDlg::kLength, "0");
    Prompter().ExpectMessageBox("Please enter a length greater than 0.", IDOK);
    EXPECT_FALSE(calibrationDlg.ApplyToObject(&calibration));
    calibrationDlg.DestroyWindow();
}

// Each colour button shows its colour as a swatch; the chooser it opens starts on that colour,
// its OK changes button and field, its Cancel neither.
TEST_F(MeasurePropsDlgTest, ColourButtonsShowTheirColourAndChooseAnother) {
    struct Case {
        int id;
        // Member pointer to the dialog field behind each button, so one loop covers all three.
        COLORREF D::*field;
    };
    const Case cases[] = {
        {D::kLineColour, &D::m_lineColour},
        {D::kFillColour, &D::m_fillColour},
        {D::kTextColour, &D::m_textColour},
    };
    CDrawPropsDlg dialog;
    dialog.m_lineColour = RGB(200, 0, 0);
    dialog.m_fillColour = RGB(0, 150, 0);
    dialog.m_textColour = RGB(0, 0, 250);
    ASSERT_TRUE(dialog.Create(D::kTemplate));
    dialog.ShowWindow(SW_SHOW);
    // Grabs the button's rendered face and reads its middle pixel, where the swatch is, as a
    // COLORREF.
    const auto centre = [&](int id) {
        QWidget* button = dialog.GetDlgItem(id)->GetQWidget();
        const QImage face = button->grab().toImage();
        const QRgb p = face.pixel(face.width() / 2, face.height() / 2);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const COLORREF before = dialog.*c.field;
        EXPECT_EQ(centre(c.id), before);
        auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(c.id)->GetQWidget());
        ASSERT_NE(button, nullptr);
        // A cancelled chooser leaves both field and swatch as they were.
        Prompter().AnswerColor(std::nullopt);
        button->click();
        EXPECT_EQ(dialog.*c.field, before);
        EXPECT_EQ(centre(c.id), before);
        const size_t asked = Prompter().Prompts().size();
        Prompter().AnswerColor(RGB(10, 20, 30));
        button->click();
        ASSERT_EQ(Prompter().Prompts().size(), asked + 1);
        // The chooser is asked once more, starting on the old colour as 0x and six zero-padded hex
        // digits; for the fill colour RGB(0, 150, 0) that is 0x009600.
        EXPECT_EQ(Prompter().Prompts().back().detail,
                  QStringLiteral("0x%1").arg(before, 6, 16, QLatin1Char('0')));
        EXPECT_EQ(dialog.*c.field, RGB(10, 20, 30));
        EXPECT_EQ(centre(c.id), RGB(10, 20, 30));
    }
    dialog.DestroyWindow();
}

// The titles of the windows shown while it is installed.
class ShownWindows : public QObject {
public:
    // Sees every event the application delivers while this object lives.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList titles;

protected:
    // Records the title of each top-level window on its Show event and returns false so the event
    // still reaches the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow())
            titles << widget->windowTitle();
        return false;
    }
};

TEST_F(MeasurePropsDlgTest, FontNamesAreGatheredUnderThePleaseWaitBox) {
    const QString waitTitle = QStringLiteral("Draw Properties: Please Wait");
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDrawPropsDlg>()> make;
        std::function<std::unique_ptr<CDrawObject>()> object;
        bool fonts;
    };
    const Case cases[] = {
        {"jump note", [] { return std::make_unique<CJumpNotePropsDlg>(); },
         [] { return std::make_unique<CDrawJumpNote>(); }, true},
        {"slider", [] { return std::make_unique<CSliderPropsDlg>(); },
         [] { return std::make_unique<CDrawSlider>(); }, false},
        {"rectangle", [] { return std::make_unique<CDrawPropsDlg>(); },
         [] { return std::make_unique<CDrawRect>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = c.make();
        auto object = c.object();
        dialog->LoadFromObject(object.get());
        ShownWindows shown;
        ASSERT_TRUE(dialog->Create(dialog->GetTemplateID()));
        // Only the jump note dialog, which enables the font face, shows the please-wait box during
        // Create; the slider and plain rectangle dialogs do not.
        EXPECT_EQ(shown.titles.contains(waitTitle), c.fonts)
            << shown.titles.join('|').toStdString();
        // The box is gone once the list is filled.
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible() && window->windowTitle() == waitTitle);
        dialog->DestroyWindow();
    }

    CPleaseWaitDlg wait;
    // Shown with no parent, the box carries its message in bold, 16-pixel, red text.
    ASSERT_TRUE(wait.Show(nullptr));
    EXPECT_TRUE(wait.IsWindowVisible());
    QWidget* message = wait.GetDlgItem(CPleaseWaitDlg::kMessage)->GetQWidget();
    EXPECT_EQ(wait.GetDlgItem(CPleaseWaitDlg::kMessage)->GetWindowText(), "Loading fonts...");
    EXPECT_TRUE(message->font().bold());
    EXPECT_EQ(message->font().pixelSize(), 16);
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(192, 0, 0));
}

TEST_F(MeasurePropsDlgTest, BasicShapesFollowTheirOwnTable) {
    CDrawLine line;
    line.SetLineThickness(3);
    CDrawPropsDlg dialog;
    dialog.LoadFromObject(&line);
    EXPECT_EQ(dialog.m_thicknessIndex, 2);
    // Index 0 applies thickness 1, after the line's thickness 3 loaded as index 2.
    dialog.m_thicknessIndex = 0;
    dialog.m_arrowTail = 1;
    dialog.ApplyToObject(&line);
    EXPECT_EQ(line.GetLineThickness(), 1);
    EXPECT_EQ(line.GetArrowTail(), 1);
    int fonts = -1;
    // Type -1 reports fonts and disables Apply; type 2 reports none and enables the filled check
    // box.
    dialog.EnableForType(-1, &fonts);
    EXPECT_EQ(fonts, 1);
    EXPECT_FALSE(dialog.IsControlEnabled(D::kApply));
    dialog.EnableForType(2, &fonts);
    EXPECT_EQ(fonts, 0);
    EXPECT_TRUE(dialog.IsControlEnabled(D::kFilled));
}

// The stored form of an object.
QByteArray Stored(const QString& path, CObject& object) {
    {
        // The inner block closes the archive before its file, and both before the file is reopened
        // for reading; an unreadable file gives an empty array.
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
        file.Close();
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each properties dialog loaded from an object and applied without an edit leaves the object's
// stored bytes as they were (fonts keep their bold, italic and underline) and the object
// unchanged, so that leaving the program asks nothing about it.
TEST_F(MeasurePropsDlgTest, OkWithoutEditsChangesNoObject) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDrawObject>()> make;
        std::function<std::unique_ptr<CDrawPropsDlg>()> dialog;
    };
    // Dialog maker for the objects that use the base dialog.
    const auto plain = [] { return std::make_unique<CDrawPropsDlg>(); };
    const Case cases[] = {
        {"length dimension",
         [] {
             auto length = std::make_unique<CDrawDimLength>();
             length->SetFont(QStringLiteral("Serif"), 20, TRUE, TRUE, TRUE);
             return length;
         },
         plain},
        {"angle dimension",
         [] {
             auto angle = std::make_unique<CDrawDimAngle>();
             angle->SetFont(QStringLiteral("Serif"), 22, TRUE, FALSE, TRUE);
             return angle;
         },
         plain},
        {"text",
         [] {
             auto text = std::make_unique<CDrawText>();
             text->SetText(QStringLiteral("hello"));
             text->SetFont(QStringLiteral("Serif"), 16, 0, TRUE, TRUE, TRUE, FALSE);
             return text;
         },
         plain},
        {"line",
         [] {
             auto line = std::make_unique<CDrawLine>();
             line->SetLineColor(0x102030);
             return line;
         },
         plain},
        {"filled rectangle",
         [] {
             auto rect = std::make_unique<CDrawRect>();
             rect->SetFilled(TRUE);
             rect->SetFillColor(0x405060);
             return rect;
         },
         plain},
        {"closed polygon",
         [] {
             auto polygon = std::make_unique<CDrawPolygon>();
             polygon->SetPoint(0, CDoublePoint(1, 1), TRUE, FALSE);
             polygon->SetPoint(1, CDoublePoint(9, 1), TRUE, FALSE);
             polygon->SetPoint(2, CDoublePoint(5, 7), TRUE, FALSE);
             return polygon;
         },
         plain},
        {"arc", [] { return std::make_unique<CDrawArc>(); }, plain},
        {"information box", [] { return std::make_unique<CDrawInfo>(); },
         [] { return std::make_unique<CDrawInfoPropsDlg>(); }},
        {"jump note", [] { return std::make_unique<CDrawJumpNote>(); },
         [] { return std::make_unique<CJumpNotePropsDlg>(); }},
        {"calipers", [] { return std::make_unique<CDrawCalipers>(); },
         [] { return std::make_unique<CCalipersPropsDlg>(); }},
        {"length calibration", [] { return std::make_unique<CDrawLengthCalibration>(); },
         [] { return std::make_unique<CLengthCalibrationPropsDlg>(); }},
        {"length calibration of every digit",
         [] {
             auto calibration = std::make_unique<CDrawLengthCalibration>();
             CCalibrationData data;
             calibration->GetCalibration(&data);
             // A distance with seventeen significant digits, which has to come back from load and
             // apply without rounding.
             data.SetDistance(1.2345678901234567);
             data.SetUnits(2);
             calibration->SetCalibration(&data);
             return calibration;
         },
         [] { return std::make_unique<CLengthCalibrationPropsDlg>(); }},
    };
    // Applied as the object's properties are read back, and from the open window as its OK
    // button does.
    for (const bool open : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (open ? ", window open" : ""));
            std::unique_ptr<CDrawObject> object = c.make();
            const QByteArray before = Stored(WorkPath("before.bin"), *object);
            // Stores first, then clears the modified flag, so any flag seen after the apply comes
            // from the apply alone.
            object->SetModified(FALSE);
            std::unique_ptr<CDrawPropsDlg> dialog = c.dialog();
            dialog->LoadFromObject(object.get());
            if (open) {
                ASSERT_TRUE(dialog->Create(dialog->GetTemplateID()));
            }
            ASSERT_TRUE(dialog->ApplyToObject(object.get()));
            EXPECT_FALSE(object->IsModified()) << "marked changed, so the exit would ask";
            // Compared as hex so that a differing byte shows in readable form.
            EXPECT_EQ(Stored(WorkPath("after.bin"), *object).toHex(), before.toHex());
            // Only the open pass created a window to destroy.
            if (dialog->GetSafeHwnd())
                dialog->DestroyWindow();
        }
    }
}

// The angle dimension's enabled font controls reach it.
TEST_F(MeasurePropsDlgTest, AnAngleDimensionTakesItsFontEdits) {
    CDrawDimAngle angle;
    CDrawPropsDlg dialog;
    dialog.LoadFromObject(&angle);
    EXPECT_TRUE(dialog.IsControlEnabled(D::kBold));
    dialog.m_bold = TRUE;
    dialog.m_underline = TRUE;
    // The size list index for height 30 is its offset from kMinFontSize.
    dialog.m_fontSizeIndex = 30 - CDrawPropsDlg::kMinFontSize;
    ASSERT_TRUE(dialog.ApplyToObject(&angle));
    QString face;
    int height = 0;
    // Italic starts as TRUE so that reading it back as FALSE shows GetFont wrote it.
    BOOL bold = FALSE, italic = TRUE, underline = FALSE;
    angle.GetFont(&face, &height, &bold, &italic, &underline);
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    EXPECT_TRUE(underline);
    EXPECT_EQ(height, 30);
}

}  // namespace
