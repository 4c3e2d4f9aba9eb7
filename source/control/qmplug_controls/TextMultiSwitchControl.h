#pragma once

#include "source/control/ControlBase.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace qm::control
{

/** A row of N text cells of equal width, one selected; a click on another cell selects it and
 *  calls the action (the selected index is then readable). The hovered cell is drawn in the
 *  accent colour, the selected one in the strong accent. A value set from outside does not
 *  move the selection. [main thread] */
template <std::size_t N>
class TextMultiSwitchControl : public ControlBase
{
    static_assert (N >= 2, "a switch of cells needs two cells at least");

public:
    TextMultiSwitchControl (const iplug::igraphics::IRECT& bounds, int paramIdx,
                            const std::array<std::string, N>& texts,
                            const std::function<void (iplug::igraphics::IControl*)>& action,
                            const qm::design::Style& style, const std::string& label)
        : ControlBase (bounds, paramIdx, action, style, label)
        , labels (texts)
        , count (static_cast<std::uint32_t> (N))
    {
        SetDblAsSingleClick (true);
        const auto& r = mRECT;
        const float d = (r.R - r.L) / static_cast<float> (N);
        for (std::size_t i = 0; i < N; ++i)
        {
            const float left = r.L + static_cast<float> (i) * d;
            cells.emplace_back (left, r.T, left + d, r.B);
        }
    }
    ~TextMultiSwitchControl() override = default;

    /** Selects the cell under the point unless it is selected already. */
    void OnMouseDown (float x, float y, const iplug::igraphics::IMouseMod&) override
    {
        const int i = cellAt (x, y);
        if (i < 0 || i == selectedIndex)
            return;
        selectedIndex = i;
        SetValue ((1.0 / static_cast<double> (N - 1)) * static_cast<double> (i), 0);
        SetDirty (true, -1);
    }
    /** Hover on; the cell under the point becomes the hovered one. */
    void OnMouseOver (float x, float y, const iplug::igraphics::IMouseMod&) override
    {
        mMouseIsOver = true;
        const int i = cellAt (x, y);
        if (i < 0)
            return;
        hoveredIndex = i;
        SetDirty (false, -1);
    }
    /** Places the label. */
    void OnInit() override { attachLabel (GetUI(), labelStr); }
    void Draw (iplug::igraphics::IGraphics& g) override
    {
        using qm::design::color::Purpose;
        for (std::size_t i = 0; i < N; ++i)
        {
            const int idx = static_cast<int> (i);
            Purpose role = Purpose::TextInactive;
            if (idx == selectedIndex)
                role = Purpose::AccentStrong;
            else if (mMouseIsOver && idx == hoveredIndex)
                role = Purpose::Accent;
            auto text = style.valueText;
            text.mFGColor = style.colors.getColor (role);
            g.DrawText (text, labels[i].c_str(), cells[i], &mBlend);
        }
        drawLabel (g);
    }

    int getSelectedIndex() const { return selectedIndex; }
    int getHoveredIndex() const { return hoveredIndex; }
    const std::vector<iplug::igraphics::IRECT>& getCells() const { return cells; }
    const std::array<std::string, N>& getLabels() const { return labels; }
    std::uint32_t getCount() const { return count; }

private:
    int cellAt (float x, float y) const
    {
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].Contains (x, y))
                return static_cast<int> (i);
        return -1;
    }

    std::array<std::string, N> labels;
    std::vector<iplug::igraphics::IRECT> cells;
    std::uint32_t count;
    int selectedIndex = 0;
    int hoveredIndex = 0;
};

} // namespace qm::control
