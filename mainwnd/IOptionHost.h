#pragma once

#include "LOGFONT.h"

#include <QString>

// What the option and Target Date commands change outside the document: the fonts made from
// its records, the main view's painting and the main window's title. The main view is the host.
class IOptionHost {
public:
    virtual ~IOptionHost() = default;
    // The main frame's icon font, made anew from the record.
    virtual void SetIconFont(const LOGFONT& lf) = 0;
    // The view's label font.
    virtual void SetLabelFont(const LOGFONT& lf) = 0;
    // The count line's font; ResetCountLine follows so that the line regrows to fit it.
    virtual void SetCountLineFont(const LOGFONT& lf) = 0;
    virtual void ResetCountLine() = 0;
    // The whole view repainted with erasing.
    virtual void InvalidateView() = 0;
    // The main window's title.
    virtual void SetFrameTitle(const QString& title) = 0;
};
