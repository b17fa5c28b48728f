/*
 * A scripted prompter that puts itself in place of the program's prompter for the life of the
 * object, then restores the previous one. Tests queue steps (message box, file dialog, folder,
 * colour), and each prompt method takes the front step through Next. Next records every prompt and
 * checks that the step is of the same kind. Steps still queued at destruction each make one test
 * failure.
 */
#include "testsupport/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

std::string Quote(const QString& s) {
    return "\"" + s.toStdString() + "\"";
}

}  // namespace

// The prompter that AfxSetPrompter returns is kept so the destructor can put it back.
ScriptedPrompter::ScriptedPrompter() : m_previous(AfxSetPrompter(this)) {}

ScriptedPrompter::~ScriptedPrompter() {
    AfxSetPrompter(m_previous);
    for (const Step& step : m_script) {
        ADD_FAILURE() << "Scripted answer never asked for"
                      << (step.kind == StepKind::MessageBox ? ": message box " + Quote(step.text)
                                                            : std::string());
    }
}

void ScriptedPrompter::ExpectMessageBox(const QString& text, int answer,
                                        std::function<void()> meanwhile) {
    Step step{StepKind::MessageBox, text, answer, {}, {}, std::move(meanwhile), {}, {}};
    m_script.push_back(step);
}

void ScriptedPrompter::AnswerFileDialog(const QStringList& paths, int filterIndex,
                                        std::function<void(const FileDialogPrompt&)> meanwhile) {
    // The answer's first member is true only when paths is not empty.
    Step step{StepKind::File,       {}, 0,  {!paths.isEmpty(), paths, filterIndex},
              std::move(meanwhile), {}, {}, {}};
    m_script.push_back(step);
}

void ScriptedPrompter::AnswerFolder(const std::optional<QString>& folder) {
    Step step{StepKind::Folder, {}, 0, {}, {}, {}, folder, {}};
    m_script.push_back(step);
}

void ScriptedPrompter::AnswerColor(const std::optional<COLORREF>& color) {
    Step step{StepKind::Color, {}, 0, {}, {}, {}, {}, color};
    m_script.push_back(step);
}

std::optional<ScriptedPrompter::Step> ScriptedPrompter::Next(StepKind kind,
                                                             const RecordedPrompt& prompt) {
    // Every prompt is recorded before any check, so Prompts() also lists the unexpected ones.
    m_prompts.push_back(prompt);
    // Popping the mismatched step keeps later prompts in line with their steps. For example, with
    // a script of [MessageBox, File], a stray file dialog drops the MessageBox step, so the next
    // file dialog still meets its File step.
    if (m_script.empty() || m_script.front().kind != kind) {
        // A step of another kind is used up, so one wrong prompt makes one failure.
        if (!m_script.empty())
            m_script.pop_front();
        ADD_FAILURE() << "Unexpected " << PromptKindName(prompt.kind).toStdString()
                      << " prompt: " << Quote(prompt.text) << " (caption " << Quote(prompt.caption)
                      << ")";
        return std::nullopt;
    }
    Step step = m_script.front();
    m_script.pop_front();
    return step;
}

int ScriptedPrompter::MessageBox(const MessageBoxPrompt& prompt) {
    const std::optional<Step> step = Next(StepKind::MessageBox, Describe(prompt));
    // An unexpected box gets the default answer for its type, so the code under test can go on.
    if (!step)
        return MessageBoxDefaultAnswer(prompt.type);
    EXPECT_EQ(step->text.toStdString(), prompt.text.toStdString())
        << "Message box text differs from the scripted one";
    // The callback runs after the text check and before the answer is returned, while the box
    // would still be open.
    if (step->boxMeanwhile)
        step->boxMeanwhile();
    return step->answer;
}

FileDialogAnswer ScriptedPrompter::FileDialog(const FileDialogPrompt& prompt) {
    // File prompts are kept in their own list as well, even when unexpected.
    m_filePrompts.push_back(prompt);
    const std::optional<Step> step = Next(StepKind::File, Describe(prompt));
    if (step && step->meanwhile)
        step->meanwhile(prompt);
    return step ? step->file : FileDialogAnswer{};
}

std::optional<QString> ScriptedPrompter::BrowseForFolder(const FolderPrompt& prompt) {
    const std::optional<Step> step = Next(StepKind::Folder, Describe(prompt));
    // An unexpected prompt and a scripted nullopt both answer nullopt.
    return step ? step->folder : std::nullopt;
}

std::optional<COLORREF> ScriptedPrompter::ChooseColor(const ColorPrompt& prompt) {
    const std::optional<Step> step = Next(StepKind::Color, Describe(prompt));
    return step ? step->color : std::nullopt;
}
