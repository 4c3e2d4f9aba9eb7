// The text field that a graphics context draws inside its own image.

#include "platform/iplug/igraphics/IGraphicsTextEntry.h"

#include "platform/iplug/igraphics/IGraphics.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

namespace
{
/** Inner margin between the frame and the text, units. */
constexpr float textMargin = 2.f;

// UTF-8 bytes after the first of a character look like 10xxxxxx. For é (C3 A9), C3 & C0 gives C0,
// a lead byte, while A9 & C0 gives 80, a continuation.
bool isContinuation (char c) { return (static_cast<unsigned char> (c) & 0xC0u) == 0x80u; }

// Steps back one code point, not one byte: in aé (61 C3 A9) offset 3 goes to 2, a continuation,
// and then to 1.
std::size_t previousBoundary (const std::string& s, std::size_t pos)
{
    if (pos == 0)
        return 0;
    --pos;
    while (pos > 0 && isContinuation (s[pos]))
        --pos;
    return pos;
}

// Moves on by at least one byte while pos is inside the text, which is what ends the loop in
// PlaceCaret.
std::size_t nextBoundary (const std::string& s, std::size_t pos)
{
    if (pos >= s.size())
        return s.size();
    ++pos;
    while (pos < s.size() && isContinuation (s[pos]))
        ++pos;
    return pos;
}

// True for text a key types: no control characters (those come as virtual keys).
bool isTyped (const std::string& utf8)
{
    if (utf8.empty())
        return false;
    return std::none_of (utf8.begin(), utf8.end(),
                         [] (char c)
                         {
                             // Without the cast, a signed char would make bytes from 0x80 up
                             // negative, so below 0x20, and accented letters would be refused.
                             const auto u = static_cast<unsigned char> (c);
                             return u < 0x20u || u == 0x7Fu;
                         });
}
} // namespace

void IGraphicsTextEntry::Open (const IText& t, const IRECT& r, const std::string& s)
{
    text = t;
    bounds = r;
    str = s;
    anchor = 0;
    caret = str.size();
    open = true;
}

void IGraphicsTextEntry::Close()
{
    open = false;
    str.clear();
    // An offset left past the end of the text would make a later str.replace throw, so both are
    // reset with it.
    caret = anchor = 0;
}

void IGraphicsTextEntry::SetString (const std::string& s)
{
    str = s;
    caret = anchor = str.size();
}

// Works for a selection made in either direction: in hello with anchor 4 and caret 1, inserting X
// replaces three bytes from 1 and gives hXo, with both offsets at 2. An empty insert just deletes.
void IGraphicsTextEntry::ReplaceSelection (const std::string& insert)
{
    const std::size_t begin = GetSelectionBegin();
    str.replace (begin, GetSelectionEnd() - begin, insert);
    caret = anchor = begin + insert.size();
}

IGraphicsTextEntry::EKeyResult IGraphicsTextEntry::OnKeyDown (const IKeyPress& key)
{
    if (! open)
        return EKeyResult::Ignored;
    switch (key.VK)
    {
        case kVK_RETURN:
        case kVK_TAB:
            return EKeyResult::Commit;
        case kVK_ESCAPE:
            return EKeyResult::Cancel;
        default:
            break;
    }
    if (key.C && ! key.A && (key.utf8 == "a" || key.utf8 == "A"))
    {
        anchor = 0;
        caret = str.size();
        return EKeyResult::Handled;
    }
    if (key.C || key.A)
        return EKeyResult::Ignored;
    const bool hasSelection = anchor != caret;
    switch (key.VK)
    {
        case kVK_BACK:
            // Without a selection, the character before the caret becomes one. At the start of the
            // text that range is empty: nothing changes, yet the key counts as handled.
            if (! hasSelection)
                anchor = previousBoundary (str, caret);
            ReplaceSelection ({});
            return EKeyResult::Handled;
        case kVK_DELETE:
            if (! hasSelection)
                anchor = nextBoundary (str, caret);
            ReplaceSelection ({});
            return EKeyResult::Handled;
        case kVK_LEFT:
        case kVK_RIGHT:
        {
            const bool left = key.VK == kVK_LEFT;
            // A plain arrow only collapses a selection to its edge: for bytes 1 to 4, Left goes to
            // 1 and Right to 4.
            if (hasSelection && ! key.S)
                caret = left ? GetSelectionBegin() : GetSelectionEnd();
            else
                caret = left ? previousBoundary (str, caret) : nextBoundary (str, caret);
            if (! key.S)
                anchor = caret;
            return EKeyResult::Handled;
        }
        case kVK_HOME:
        case kVK_END:
            caret = key.VK == kVK_HOME ? 0 : str.size();
            if (! key.S)
                anchor = caret;
            return EKeyResult::Handled;
        default:
            break;
    }
    if (! isTyped (key.utf8))
        return EKeyResult::Ignored;
    ReplaceSelection (key.utf8);
    return EKeyResult::Handled;
}

float IGraphicsTextEntry::PrefixWidth (const IGraphics& g, std::size_t n) const
{
    if (n == 0)
        return 0.f;
    IRECT measured;
    return g.MeasureText (text, str.substr (0, n).c_str(), measured);
}

float IGraphicsTextEntry::TextLeft (const IGraphics& g) const
{
    const IRECT inner = bounds.GetHPadded (-textMargin);
    IRECT placed = inner;
    const float width = g.MeasureText (text, str.c_str(), placed);
    if (width <= inner.W())
        return placed.L;
    // Wider than the field: scroll so that the caret stays visible.
    const float caretX = PrefixWidth (g, caret);
    // With inner left 10, inner width 100 and the caret 130 into the text, this gives 10 - 30 =
    // -20, so the caret lands at 110, the right edge.
    return inner.L - std::max (0.f, caretX - inner.W());
}

void IGraphicsTextEntry::PlaceCaret (const IGraphics& g, float x, bool extend)
{
    // Taken once, before caret changes, because the left edge of a text wider than the field
    // depends on the caret.
    const float left = TextLeft (g);
    std::size_t best = 0;
    float bestDistance = std::abs (x - left);
    for (std::size_t pos = 0; pos < str.size();)
    {
        pos = nextBoundary (str, pos);
        const float distance = std::abs (x - (left + PrefixWidth (g, pos)));
        // Strict, so a tie keeps the earlier boundary. With left 10, prefix widths 8 and 16 and x
        // 15, the distances are 5, 3 and 11, and the caret goes after the first character.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = pos;
        }
    }
    caret = best;
    if (! extend)
        anchor = caret;
}

void IGraphicsTextEntry::Draw (IGraphics& g) const
{
    if (! open)
        return;
    const IColor& fg = text.mTextEntryFGColor;
    g.FillRect (text.mTextEntryBGColor, bounds);
    g.PathTransformSave();
    g.PathClipRegion (bounds.GetPadded (-1.f));

    const float left = TextLeft (g);
    IRECT placed = bounds.GetHPadded (-textMargin);
    g.MeasureText (text, str.c_str(), placed);
    const float top = bounds.T + textMargin;
    const float bottom = bounds.B - textMargin;
    if (anchor != caret)
    {
        const float x1 = left + PrefixWidth (g, GetSelectionBegin());
        const float x2 = left + PrefixWidth (g, GetSelectionEnd());
        g.FillRect (fg.WithOpacity (0.25f), IRECT (x1, top, x2, bottom));
    }
    IText shown = text;
    shown.mFGColor = fg;
    // left already includes the style's alignment; keeping that alignment here would apply it a
    // second time.
    shown.mAlign = EAlign::Near;
    g.DrawText (shown, str.c_str(), IRECT (left, bounds.T, left + placed.W() + 1.f, bounds.B));
    if (anchor == caret)
    {
        const float x = std::round (left + PrefixWidth (g, caret)) + 0.5f;
        g.DrawLine (fg, x, top, x, bottom);
    }
    g.PathTransformRestore();
    // Drawn after the restore, because the clip region ends one unit inside bounds and would cut
    // into the frame.
    g.DrawRect (fg, bounds.GetPadded (-0.5f));
}

} // namespace iplug::igraphics
