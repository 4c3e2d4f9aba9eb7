#pragma once

#include "source/control/ControlBase.h"

#include <functional>
#include <vector>

namespace qm::control
{

/** A page of member controls (not owned) shown and hidden together with fades. The group itself
 *  never takes the mouse; it may draw content of its own while visible. [main thread] */
class GroupControl : public ControlBase
{
public:
    using DrawFunction = std::function<void (ControlBase*, iplug::igraphics::IGraphics&)>;

    /** drawFunction may be empty. The group starts invisible. */
    GroupControl (const iplug::igraphics::IRECT& bounds, const DrawFunction& drawFunction,
                  const qm::design::Style& style);
    ~GroupControl() override = default;

    /** Adds a member: hidden at once while the group is invisible, shown while it is visible. */
    void addControl (ControlBase* control);
    /** Visible at once; the group and its members fade in (a pending hide is cancelled). */
    void showGroup();
    /** The members fade out and leave hit testing; the group turns invisible at the end of its
     *  own fade-out. */
    void hideGroup();

    bool isVisible() const { return visible; }
    const std::vector<ControlBase*>& getMembers() const { return members; }

    /** Calls the draw function while visible. */
    void Draw (iplug::igraphics::IGraphics& g) override;

private:
    std::vector<ControlBase*> members;
    DrawFunction drawFunction;
    bool visible = false;
};

} // namespace qm::control
