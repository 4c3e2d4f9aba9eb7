#pragma once

#include "source/control/ControlBase.h"

#include <string>

namespace qm::control
{

/** A static text in its own text style that ignores the mouse. Until the first palette change
 *  it keeps the given colour; after it, the palette's text colour. [main thread] */
class TextControl : public ControlBase
{
public:
    /** text may be null (nothing shown). */
    TextControl (const iplug::igraphics::IRECT& bounds, const char* text,
                 const iplug::igraphics::IText& textStyle, const qm::design::Style& style);
    ~TextControl() override = default;

    /** Replaces the text and redraws when it differs; an equal text changes nothing. */
    void setStr (const char* text);
    const std::string& getStr() const { return str; }

    /** Draws the text unless it is empty or a text entry of this control is open. */
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** The text colour becomes the palette's text colour. */
    void setupGraphics() override;

protected:
    std::string str;
};

} // namespace qm::control
