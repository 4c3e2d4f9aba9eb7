/*
 * Keeps one visible flag for the group's own drawing and passes fades on to the members, which
 * must outlive the group because only their pointers are stored.
 */
#include "source/control/qmplug_controls/GroupControl.h"

namespace qm::control
{

using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;

GroupControl::GroupControl (const IRECT& bounds, const DrawFunction& draw,
                            const qm::design::Style& s)
    : ControlBase (bounds, iplug::igraphics::kNoParameter, nullptr, s, "")
    , drawFunction (draw)
{
    // An empty hit rectangle lets the mouse reach the controls beneath.
    mTargetRECT = {};
    mMouseIsOver = false;
}

void GroupControl::addControl (ControlBase* control)
{
    if (! control)
        return;
    members.push_back (control);
    control->Hide (! visible);
}

void GroupControl::showGroup()
{
    visible = true;
    // Drops the end action of an unfinished hide, which would otherwise clear visible after the
    // group was shown again.
    SetAnimationEndActionFunction (nullptr);
    fadeIn();
    for (ControlBase* member : members)
        member->fadeIn();
}

void GroupControl::hideGroup()
{
    // The flag falls only when the fade ends, so Draw keeps painting until then.
    SetAnimationEndActionFunction ([] (IControl* c)
                                   { static_cast<GroupControl*> (c)->visible = false; });
    fadeOut (false);
    for (ControlBase* member : members)
        member->fadeOut (true);
}

void GroupControl::Draw (IGraphics& g)
{
    if (visible && drawFunction)
        drawFunction (this, g);
}

} // namespace qm::control
