/*
 * Writes a range of frames from a CFrameSource as one image file per frame, using the imaging
 * encoder chosen by MIME type. Save settles the quality, pixel format and range, and checks every
 * target name with CheckWriteDestination before writing anything. It then writes each frame to
 * "<name>.saving" and reports progress after each one. The finish step either passes the
 * temporaries to TakeNames, which renames them in order and fills m_written, or deletes them;
 * which one depends on how the loop ended and whether the save replaces files. SetReplacedSet must
 * come before Save to have any effect, and Save clears it.
 */
#include "shell/ImageSequenceSaver.h"

#include "frames/FileInUse.h"
#include "frames/FrameSource.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/WinApp.h"
#include "shell/SaveSettings.h"
#include "shell/SliderNumberDlg.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDefaultQuality = 100;
constexpr int kQuestionQuality = 75;

const char16_t* MimeType(int imageType) {
    switch (imageType) {
        case CSaveVideoParams::kTiff:
            return u"image/tiff";
        case CSaveVideoParams::kJpeg:
            return u"image/jpeg";
        default:
            return u"image/bmp";
    }
}

// The number of digits in a non-negative count: 0 to 9 give 1, and 100 gives 3.
int DecimalDigits(int64_t value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

CImageSequenceSaver::CImageSequenceSaver(CFrameSource* source)
    : CFrameSaver(source, QStringLiteral("Bitmap Sequence (*.bmp)|*.bmp|JPEG Sequence "
                                         "(*.jpg)|*.jpg|TIFF Sequence (*.tif)|*.tif|")) {}

HRESULT CImageSequenceSaver::Save(CSaveVideoParams* params) {
    // Cleared first so a save that fails reports no files.
    m_written.clear();
    if (!m_source || !params)
        return E_FAIL;
    // Quiet saves, and formats other than JPEG, use the stored JPEG quality or 100; an interactive
    // JPEG save asks, starting the slider at 75.
    int quality = JpegQualitySetting().value_or(kDefaultQuality);
    if (!params->m_quiet && params->m_imageType == CSaveVideoParams::kJpeg) {
        CSliderNumberDlg ask(IDD_JPEG_QUALITY, AfxGetMainWnd());
        ask.SetParameters(
            QStringLiteral("JPEG Quality"),
            QStringLiteral("Select JPEG quality.\nNOTE: JPEG is a lossy image format."), 1, 100,
            kQuestionQuality, 0);
        if (ask.DoModal() != IDOK)
            return E_FAIL;
        quality = ask.GetValue();
    }
    // Keeps a stored or default value inside the encoder's range of 1 to 100.
    quality = std::clamp(quality, 1, 100);
    // A pixel format of 0 means none was chosen: 8-bit sources get indexed 8 bpp, and all others
    // get 24-bit RGB.
    if (params->m_pixelFormat == 0)
        params->m_pixelFormat = m_source->GetBitCount() == 8 ? imaging::PixelFormat8bppIndexed
                                                             : imaging::PixelFormat24bppRGB;
    const int count = m_source->GetFrameCount();
    // If either bound is negative the whole source is used; with no frames that gives 0 to -1,
    // which the range check below refuses.
    if (params->m_firstFrame < 0 || params->m_lastFrame < 0) {
        params->m_firstFrame = 0;
        params->m_lastFrame = count - 1;
    }
    const int first = params->m_firstFrame;
    const int last = params->m_lastFrame;
    // By default the counter is as wide as the digit count of the range length: frames 0 to 99 are
    // 100 frames, so names run from 000 to 099. A value of m_digits above 0 overrides this.
    const int width =
        params->m_digits > 0 ? params->m_digits : DecimalDigits(int64_t{last} - first + 1);
    if (first >= count || last >= count || first > last) {
        AfxMessageBox(QStringLiteral("Start and end frame numbers out of range."),
                      MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    imaging::CodecId encoder;
    if (GetEncoderClsid(MimeType(params->m_imageType), &encoder) < 0)
        return E_FAIL;
    ULONG qualityValue = static_cast<ULONG>(quality);
    imaging::EncoderParameters jpegParams;
    jpegParams.Count = 1;
    jpegParams.Parameter[0].Guid = imaging::EncoderQuality;
    jpegParams.Parameter[0].NumberOfValues = 1;
    jpegParams.Parameter[0].Type = imaging::EncoderParameterValueTypeLong;
    jpegParams.Parameter[0].Value = &qualityValue;
    const bool jpeg = params->m_imageType == CSaveVideoParams::kJpeg;
    const QString extension = CSaveVideoParams::ImageExtension(params->m_imageType);

    const int step = params->Step();
    // Files are numbered by their position in the output (n), not by source frame index, so a
    // range of 40 to 49 is named starting from 0.
    const auto nameOf = [&](int n) {
        return params->m_outputStem + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) +
               extension;
    };
    // A file open here, or another name of one, is never written over: refused before any
    // frame is written.
    for (int64_t i = first, n = 0; i <= last; i += step, ++n) {
        if (!CheckWriteDestination(nameOf(static_cast<int>(n))))
            return E_FAIL;
    }

    CFrameImage image;
    // At least 1, so a single-frame range does not divide by zero in the percent below.
    const int span = std::max(last - first, 1);
    QStringList names;
    QStringList temporaries;
    QSet<QString> existing;  // the names that held a file before this save
    // Whether the save replaces files that exist: then an unfinished save keeps none of its own.
    bool overwrites = !m_replaced.isEmpty();
    // m_replaced applies to one save only.
    m_replaced.clear();
    // Only the user's Cancel of a set under new names keeps what was written, as far as it
    // got; a failure, or a cancel a close made, removes every frame of its own.
    enum class End { Complete, Cancelled, Failed };
    // Returns true only for a complete save whose renames all succeeded; a cancel whose frames are
    // kept still renames them but returns false.
    const auto finish = [&](End end) {
        if (end == End::Complete ||
            (end == End::Cancelled && !overwrites && !params->m_endedByClose))
            return TakeNames(temporaries, names, existing) && end == End::Complete;
        for (const QString& temporary : temporaries)
            QFile::remove(temporary);
        return false;
    };
    int n = 0;
    for (int64_t i = first; i <= last; i += step, ++n) {
        if (!m_source->GetFrame(static_cast<int>(i), &image, 0) || !image.GetBitmap()) {
            AfxMessageBox(QStringLiteral("Error reading from stream while saving."),
                          MB_ICONEXCLAMATION);
            finish(End::Failed);
            return E_FAIL;
        }
        const QString name = nameOf(n);
        if (n == 0)
            params->m_firstWrittenFile = name;
        // A name that already held a file makes this save an overwrite, so an unfinished save
        // removes its own frames even without a replaced set.
        if (QFileInfo::exists(name)) {
            existing.insert(name);
            overwrites = true;
        }
        const QString temporary = name + QStringLiteral(".saving");
        // Encoder parameters are passed only for JPEG, the one format here given a quality.
        if (image.GetBitmap()->SaveAsTemporary(temporary, &encoder, jpeg ? &jpegParams : nullptr) !=
            imaging::Ok) {
            AfxMessageBox(QStringLiteral("Error writing frame to file ") + name,
                          MB_ICONEXCLAMATION);
            finish(End::Failed);
            return E_FAIL;
        }
        names.append(name);
        temporaries.append(temporary);
        // Counts the part of the range covered once this frame is done. With first 10, last 20 and
        // step 1, the span is 10, so frame 10 gives 10%; frame 20 would give 110 and is capped at
        // 100.
        const int percent =
            static_cast<int>(std::min<int64_t>((i + step - first) * 100 / span, 100));
        // Progress is reported only when both the callback and its cookie are set, and any return
        // value other than 1 cancels the save.
        if (params->m_progress && params->m_progressCookie &&
            params->m_progress(params->m_progressCookie, percent) != 1) {
            finish(End::Cancelled);
            return E_FAIL;
        }
    }
    return finish(End::Complete) ? S_OK : E_FAIL;
}

bool CImageSequenceSaver::TakeNames(const QStringList& temporaries, const QStringList& names,
                                    const QSet<QString>& existing) {
    // Renames go in list order, so when renaming index k fails, names 0 to k-1 are already in
    // place.
    for (qsizetype k = 0; k < temporaries.size(); ++k) {
        if (std::rename(QFile::encodeName(temporaries[k]).constData(),
                        QFile::encodeName(names[k]).constData()) != 0) {
            for (qsizetype rest = k; rest < temporaries.size(); ++rest)
                QFile::remove(temporaries[rest]);
            // The frames already named go too where they replaced nothing; one that replaced
            // an old frame cannot give it back and stays.
            for (qsizetype done = 0; done < k; ++done) {
                if (!existing.contains(names[done]))
                    QFile::remove(names[done]);
            }
            m_written.clear();
            AfxMessageBox(QStringLiteral("Error writing frame to file ") + names[k],
                          MB_ICONEXCLAMATION);
            return false;
        }
        // Only files that took their final name are listed.
        m_written.append(names[k]);
    }
    return true;
}
