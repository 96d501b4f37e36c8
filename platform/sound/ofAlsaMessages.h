#pragma once
// ALSA prints its own diagnostics on standard error (a machine without a sound
// card gets a score of lines at every start). Routed here, they become verbose
// lines of the platform's logger under the module "ALSA".

// Installs the route; safe to call any number of times, from any thread.
void ofRouteAlsaMessagesToLog();
