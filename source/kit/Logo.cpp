#include "Logo.h"

#include <ZelkorAssets.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zelkor
{
namespace
{
    // Share of the emblem's width within which pieces count as its centre.
    constexpr float centreRadius = 0.06f;
    // Share of the drawing's height by which a letter's hit area is padded.
    constexpr float hitPadding = 0.02f;
    // Share of the narrower outline by which two outlines of the name must
    // overlap to be one letter: a counter or a dot overlaps its letter fully,
    // kerned neighbours only a little.
    constexpr float letterOverlap = 0.3f;
    constexpr double fadeSeconds = 0.3;

    bool hasSegments (const juce::Path& path)
    {
        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType != juce::Path::Iterator::startNewSubPath && it.elementType != juce::Path::Iterator::closePath)
                return true;

        return false;
    }

    void collectOutlines (const juce::Drawable& drawable, const juce::AffineTransform& transform, std::vector<juce::Path>& outlines)
    {
        if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        {
            const auto inner = composite->getTransform().followedBy (transform);

            for (auto* child : composite->getChildren())
                if (auto* childDrawable = dynamic_cast<const juce::Drawable*> (child))
                    collectOutlines (*childDrawable, inner, outlines);

            return;
        }

        auto outline = drawable.getOutlineAsPath();
        outline.applyTransform (transform);

        if (hasSegments (outline))
            outlines.push_back (std::move (outline));
    }

    std::vector<juce::Path> splitSubPaths (const juce::Path& path)
    {
        std::vector<juce::Path> parts;

        for (juce::Path::Iterator it (path); it.next();)
        {
            // A path always opens with a move-to, so there is a current part
            // by the time any segment arrives.
            switch (it.elementType)
            {
                case juce::Path::Iterator::startNewSubPath:
                    parts.emplace_back();
                    parts.back().setUsingNonZeroWinding (path.isUsingNonZeroWinding());
                    parts.back().startNewSubPath (it.x1, it.y1);
                    break;
                case juce::Path::Iterator::lineTo:
                    parts.back().lineTo (it.x1, it.y1);
                    break;
                case juce::Path::Iterator::quadraticTo:
                    parts.back().quadraticTo (it.x1, it.y1, it.x2, it.y2);
                    break;
                case juce::Path::Iterator::cubicTo:
                    parts.back().cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
                    break;
                case juce::Path::Iterator::closePath:
                    parts.back().closeSubPath();
                    break;
            }
        }

        return parts;
    }

    float squareness (const juce::Path& path)
    {
        const auto bounds = path.getBounds();
        return std::abs (std::log (bounds.getWidth() / std::max (bounds.getHeight(), 1.0e-6f)));
    }

    float horizontalOverlap (juce::Rectangle<float> a, juce::Rectangle<float> b)
    {
        return std::max (0.0f, std::min (a.getRight(), b.getRight()) - std::max (a.getX(), b.getX()));
    }
} // namespace

Logo::Logo (juce::Colour restingColour)
    : Logo (restingColour, juce::Drawable::createFromImageData (ZelkorAssets::logo_svg, (size_t) ZelkorAssets::logo_svgSize).get())
{
}

Logo::Logo (juce::Colour restingColour, const juce::Drawable* drawing)
    : colour (restingColour)
{
    if (drawing == nullptr)
        return;

    std::vector<juce::Path> outlines;
    collectOutlines (*drawing, {}, outlines);
    takeApart (std::move (outlines));
}

Logo::~Logo() = default;

void Logo::setPlacement (juce::RectanglePlacement newPlacement)
{
    placement = newPlacement;
    repaint();
}

void Logo::takeApart (std::vector<juce::Path> outlines)
{
    for (const auto& outline : outlines)
        artBounds = artBounds.getUnion (outline.getBounds());

    // The wordmark is two outlines: the square emblem and the wide name.
    if (outlines.size() == 2)
    {
        const auto firstIsMark = squareness (outlines[0]) < squareness (outlines[1]);
        splitMark (outlines[firstIsMark ? 0 : 1]);
        splitName (outlines[firstIsMark ? 1 : 0]);
        return;
    }

    juce::Path whole;

    for (const auto& outline : outlines)
        whole.addPath (outline);

    addLetter (std::move (whole));
}

void Logo::splitMark (const juce::Path& mark)
{
    const auto bounds = mark.getBounds();
    const auto centre = bounds.getCentre();
    std::array<juce::Path, 4> quadrants;

    for (const auto& part : splitSubPaths (mark))
    {
        const auto partCentre = part.getBounds().getCentre();

        if (partCentre.getDistanceFrom (centre) < centreRadius * bounds.getWidth())
            base.addPath (part);
        else
            quadrants[(partCentre.y > centre.y ? 2u : 0u) + (partCentre.x > centre.x ? 1u : 0u)].addPath (part);
    }

    for (auto& quadrant : quadrants)
    {
        if (! hasSegments (quadrant))
            continue;

        quadrant.setUsingNonZeroWinding (mark.isUsingNonZeroWinding());
        addLetter (std::move (quadrant));
    }
}

void Logo::splitName (const juce::Path& name)
{
    auto parts = splitSubPaths (name);
    std::sort (parts.begin(), parts.end(), [] (const juce::Path& a, const juce::Path& b)
               { return a.getBounds().getX() < b.getBounds().getX(); });

    std::vector<juce::Path> groups;

    for (const auto& part : parts)
    {
        const auto bounds = part.getBounds();

        if (! groups.empty())
        {
            const auto groupBounds = groups.back().getBounds();

            if (horizontalOverlap (bounds, groupBounds) > letterOverlap * std::min (bounds.getWidth(), groupBounds.getWidth()))
            {
                groups.back().addPath (part);
                continue;
            }
        }

        groups.push_back (part);
    }

    for (auto& group : groups)
    {
        group.setUsingNonZeroWinding (name.isUsingNonZeroWinding());
        addLetter (std::move (group));
    }
}

void Logo::addLetter (juce::Path path)
{
    const auto pad = hitPadding * artBounds.getHeight();
    const auto bounds = path.getBounds();

    auto letter = std::make_unique<Letter>();
    letter->path = std::move (path);
    letter->area = { bounds.getX() - pad,
                     bounds.getY() - pad,
                     std::max (bounds.getWidth() + 2.0f * pad, 0.0f),
                     std::max (bounds.getHeight() + 2.0f * pad, 0.0f) };
    letter->hover.seconds = fadeSeconds;
    letter->hover.onChange = [this] { repaint(); };
    letters.push_back (std::move (letter));
}

juce::AffineTransform Logo::drawingTransform() const
{
    if (artBounds.getWidth() <= 0.0f || artBounds.getHeight() <= 0.0f)
        return {};

    return placement.getTransformToFit (artBounds, getLocalBounds().toFloat());
}

void Logo::mouseMove (const juce::MouseEvent& event)
{
    // A singular transform (a component of no size) inverts to itself.
    const auto point = event.position.transformedBy (drawingTransform().inverted());

    Letter* nearest = nullptr;
    auto nearestDistance = std::numeric_limits<float>::max();

    for (const auto& letter : letters)
    {
        if (! letter->area.contains (point))
            continue;

        const auto distance = letter->area.getCentre().getDistanceFrom (point);

        if (distance < nearestDistance)
        {
            nearest = letter.get();
            nearestDistance = distance;
        }
    }

    for (const auto& letter : letters)
        letter->hover.setTarget (letter.get() == nearest);
}

void Logo::mouseExit (const juce::MouseEvent&)
{
    for (const auto& letter : letters)
        letter->hover.setTarget (false);
}

void Logo::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void Logo::paint (juce::Graphics& g)
{
    const auto transform = drawingTransform();

    // Graphics skips empty paths and an empty clip by itself.
    g.setColour (colour);
    g.fillPath (base, transform);

    for (const auto& letter : letters)
    {
        g.setColour (colour.interpolatedWith (letter->hover.accent, letter->hover.value));
        g.fillPath (letter->path, transform);
    }
}
} // namespace zelkor
