#pragma once

#include "platform/iplug/igraphics/IGraphicsStructs.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace iplug::igraphics
{

class IGraphics;

/** The single-line text field that a graphics context draws inside its own image: the text
 *  (UTF-8), a caret and a selection, edited by keys and placed by the mouse. Opening selects
 *  everything, so typing replaces the prefilled text. It only edits: IGraphics decides what a
 *  commit or a cancel does. [main thread] */
class IGraphicsTextEntry
{
public:
    /** What a key did to the field. */
    enum class EKeyResult
    {
        Ignored, ///< not a key of the field (the window may pass it on)
        Handled, ///< used: the text, the caret or the selection may have changed
        Commit,  ///< Enter or Tab: confirm the text
        Cancel   ///< Escape: close without a result
    };

    /** Opens over bounds (units) in the text style, with str, everything selected. */
    void Open (const IText& text, const IRECT& bounds, const std::string& str);
    /** Closes and forgets the text. */
    void Close();
    bool IsOpen() const { return open; }

    const std::string& GetString() const { return str; }
    /** Replaces the text; caret at its end, nothing selected. */
    void SetString (const std::string& text);
    const IText& GetText() const { return text; }
    const IRECT& GetRECT() const { return bounds; }
    /** Caret position, a byte offset into the text at a character boundary. */
    std::size_t GetCaret() const { return caret; }
    /** The selected byte range [begin, end); empty when begin == end. */
    std::size_t GetSelectionBegin() const { return std::min (anchor, caret); }
    std::size_t GetSelectionEnd() const { return std::max (anchor, caret); }

    /** Typing inserts its text in place of the selection; Backspace and Delete remove the
     *  selection or one character; Left, Right, Home and End move the caret (Shift extends the
     *  selection); Ctrl+A selects everything; Enter and Tab commit, Escape cancels. Other
     *  keys, and keys with Ctrl or Alt, are ignored. */
    EKeyResult OnKeyDown (const IKeyPress& key);
    /** Puts the caret at the character boundary nearest to x (units); with extend the
     *  selection runs from where it started. */
    void PlaceCaret (const IGraphics& g, float x, bool extend);

    /** Draws background, selection, text, caret and frame, clipped to the field. */
    void Draw (IGraphics& g) const;

private:
    /** Left edge of the drawn text, units: aligned as the style says, moved left when the
     *  text is wider than the field so that the caret stays inside. */
    float TextLeft (const IGraphics& g) const;
    /** Width of the first n bytes of the text, units. */
    float PrefixWidth (const IGraphics& g, std::size_t n) const;
    void ReplaceSelection (const std::string& insert);

    IText text;
    IRECT bounds;
    std::string str;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    bool open = false;
};

} // namespace iplug::igraphics
