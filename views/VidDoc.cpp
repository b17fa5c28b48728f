#include "views/VidDoc.h"

#include "views/AnnotateDoc.h"
#include "views/IVideoAnalysisOverlays.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"

IMPLEMENT_DYNCREATE(CVidDoc, CDocument)

BOOL CVidDoc::SaveModified() {
    POSITION position = GetFirstViewPosition();
    while (position) {
        auto* video = dynamic_cast<CVidView*>(GetNextView(position));
        CStreamWnd* stream = video ? video->GetStreamWnd() : nullptr;
        CAnnotateDoc* annotations = stream ? stream->GetAnnotateDoc() : nullptr;
        if (annotations) {
            if (!annotations->PromptSaveModified())
                return FALSE;
            // Answered: what was not saved was let go, and the rest of this close asks no more
            // about it.
            annotations->ClearAllModified();
        }
        IVideoAnalysisOverlays* analysis = video ? video->GetAnalysisOverlays() : nullptr;
        if (analysis && !analysis->PromptSaveModified())
            return FALSE;
    }
    return CDocument::SaveModified();
}
