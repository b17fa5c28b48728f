// A ".cfg" side file read for a recording, and its values taken by a frame source that then
// shows the time texts of frames, as the status bar does.

#include "frames/CfgFileInfo.h"
#include "frames/FrameSource.h"
#include "fuzz/FuzzSupport.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString cfg = FuzzFile(data, size, QStringLiteral("input.cfg"));
    CCfgFileInfo info;
    if (!info.Load(cfg, nullptr, false))
        return 0;
    CFrameSource source;
    source.SetCfgFileInfo(info);
    QString date;
    QString time;
    source.GetStartTimeText(&date, &time);
    for (const int frame : {0, -1, 1000000, info.m_firstFrame})
        source.GetFrameTimeText(frame, info.m_rateHz, &date, &time);
    // What the source took is written back, as saving the recorded parameters writes it, into
    // the scratch folder beside the input.
    CCfgFileInfo taken;
    source.GetCfgFileInfo(&taken);
    taken.Save(QFileInfo(cfg).absolutePath() + QStringLiteral("/saved.cfg"));
    return 0;
}
