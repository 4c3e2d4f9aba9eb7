#pragma once

// A demo set of controls on ControlBase, standing in for the editor until it exists.

#include "source/control/ControlBase.h"

#include <string>
#include <vector>

namespace lumenfold::snapshot
{

/** Demo parameters: normalised values with a dB display between min and max. */
class DemoDelegate : public iplug::igraphics::IGEditorDelegate
{
public:
    struct Param
    {
        std::string name;
        double minDb;
        double maxDb;
        double normalized;
    };

    std::vector<Param> params{
        {"drive", 0.0, 24.0, 0.25}, {"threshold", -24.0, 0.0, 0.7}, {"normalize", -12.0, 0.0, 0.9}};

    std::string GetParamDisplay (int paramIdx, bool withLabel) const override;
    std::optional<double> GetParamNormalized (int paramIdx) const override;
};

/** A knob: track and value arcs from 225 to 495 degrees, hover disc, label and value. */
class DemoKnob : public qm::control::ControlBase
{
public:
    DemoKnob (const iplug::igraphics::IRECT& bounds, int paramIdx, const qm::design::Style& style,
              const std::string& label);
    void OnInit() override;
    void Draw (iplug::igraphics::IGraphics& g) override;
    void setupGraphics() override;

private:
    iplug::igraphics::IPattern centreGradient;
};

/** A round push button with a radial gradient face, label and value text. */
class DemoButton : public qm::control::ControlBase
{
public:
    DemoButton (const iplug::igraphics::IRECT& bounds, const qm::design::Style& style,
                const std::string& label, const std::string& value);
    void OnInit() override;
    void Draw (iplug::igraphics::IGraphics& g) override;
    void setupGraphics() override;

private:
    iplug::igraphics::IPattern onGradient;
};

/** A vertical level bar with a 0 dB line and a readout. */
class DemoMeter : public qm::control::ControlBase
{
public:
    DemoMeter (const iplug::igraphics::IRECT& bounds, const qm::design::Style& style,
               const std::string& label, float level);
    void OnInit() override;
    void Draw (iplug::igraphics::IGraphics& g) override;

private:
    float level;
};

/** The header: linear gradient, product name and the logo. */
class DemoHeader : public qm::control::ControlBase
{
public:
    DemoHeader (const iplug::igraphics::IRECT& bounds, const qm::design::Style& style,
                iplug::igraphics::ISVG logo);
    void Draw (iplug::igraphics::IGraphics& g) override;

private:
    iplug::igraphics::ISVG logo;
};

/** Attaches the demo set to g (1040 x 480 units) with fonts and logo from its resource path. */
void buildDemo (iplug::igraphics::IGraphics& g);

} // namespace lumenfold::snapshot
