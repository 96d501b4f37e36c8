/*
 * Declares the per-type hooks whose signatures match the Config record's isAvailable,
 * timelineLimits and ringMetrics function slots, so one body can stand in several types' records.
 * Each ring-metrics hook returns nothing and writes its results through its first three
 * references: a minimum and a maximum ring radius and a range rectangle, worked out from the
 * frame's width and height and, where the body reads it, the renderer.
 */
#pragma once
// The per-type hook bodies that the configuration table hands out.
#include "TimelineLimits.h"
#include "ofRectangle.h"

class VelmarLogoRenderer;

namespace velmar_hooks {

bool alwaysAvailable(double width, double height);

TimelineLimitOutput openerTimelineLimits(TimelineLimitInput in);
TimelineLimitOutput endingTimelineLimits(TimelineLimitInput in);
TimelineLimitOutput shortClipTimelineLimits(TimelineLimitInput in);
TimelineLimitOutput dealershipTimelineLimits(TimelineLimitInput in);
TimelineLimitOutput endingUSTimelineLimits(TimelineLimitInput in);
TimelineLimitOutput dealershipUSTimelineLimits(TimelineLimitInput in);

void openerRingMetrics(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer* renderer,
                       double w, double h);
// Also the Dealership's.
void endingRingMetrics(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer* renderer,
                       double w, double h);
void shortClipRingMetrics(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer* renderer,
                          double w, double h);
// Both U.S. types.
void usRingMetrics(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer* renderer,
                   double w, double h);

}  // namespace velmar_hooks
