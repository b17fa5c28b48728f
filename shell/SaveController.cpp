/*
 * Builds the save controller for frame sources: the prompting base receives an image-sequence
 * saver and an AVI saver, and an AVI save gains an assistant step after the base's dialog.
 */
#include "shell/SaveController.h"

#include "frames/AviFrameSaver.h"
#include "frames/AviSaveAssistantDlg.h"
#include "frames/FrameSource.h"
#include "platform/framework/WinApp.h"
#include "shell/ImageSequenceSaver.h"

CSaveController::CSaveController(CFrameSource* source) : CPromptingSaveController(source) {
    SetSequenceSaver(new CImageSequenceSaver(source));
    SetAviSaver(new CAviFrameSaver(source));
}

HRESULT CSaveController::Prompt(CSaveVideoParams* params) {
    if (CPromptingSaveController::Prompt(params) != S_OK)
        return E_FAIL;
    // Only an AVI request that carries no chosen codec reaches the assistant; any other kind keeps
    // the base's S_OK.
    if (params->m_outputKind != CSaveVideoParams::kAvi || params->m_codecChosen)
        return S_OK;
    AVISaveAssistantDlg assistant(m_source, params, AfxGetMainWnd());
    return assistant.DoModal() == IDOK ? S_OK : E_FAIL;
}

// Only frame sources created after this call get the factory's controller.
void CSaveController::Install() {
    CFrameSource::SetSaveControllerFactory(
        [](CFrameSource* source) { return std::make_unique<CSaveController>(source); });
}
