// The six animation types' records.
#include "VelmarLogoHooks.h"
#include "VelmarLogoRenderer.h"

using namespace velmar_hooks;

namespace {

const VelmarLogoRenderer::Config configOpener{
    "Opener", 0, "claims_opener", "Claim ", false, false, "", false, {0.6, 1, 2},
    alwaysAvailable, openerTimelineLimits, openerRingMetrics};

const VelmarLogoRenderer::Config configEnding{
    "Ending", 2, "claims_ending", "Claim ", true, false, "audio/Velmar_Pulsetone_TVC_Ending_Master.wav", false,
    {0.6, 1, 2, 2.8, 3.12, 3.2, 3.32, 3.92, 4.48},
    alwaysAvailable, endingTimelineLimits, endingRingMetrics};

const VelmarLogoRenderer::Config configShortClip{
    "Short Version", 0, "claims_shortclip", "Claim ", true, true, "", true, {0.6, 0.8, 1.6},
    alwaysAvailable, shortClipTimelineLimits, shortClipRingMetrics};

// Dealership shares Ending's claims key, prefix, flags and endingRingMetrics; only its name, audio
// path, time list and timeline limits hook differ.
const VelmarLogoRenderer::Config configDealership{
    "Dealership", 2, "claims_ending", "Claim ", true, false, "audio/Velmar_Pulsetone_Dealer_Master.wav", false,
    {0.36, 0.56, 1, 1.16, 1.2, 1.6, 1.8},
    alwaysAvailable, dealershipTimelineLimits, endingRingMetrics};

const VelmarLogoRenderer::Config configEndingUS{
    "Ending U.S.", 1, "claims_ending_us", "Url ", true, false, "audio/Velmar_Pulsetone_Solo_Master.wav", false,
    {0.6, 0.8, 1.2, 2.8},
    alwaysAvailable, endingUSTimelineLimits, usRingMetrics};

// The two U.S. records share claims key, audio, time list and usRingMetrics, but differ in the
// integer field (1 against 0), the "Url " or "Claim " prefix and the timeline limits hook.
const VelmarLogoRenderer::Config configDealershipUS{
    "Dealership U.S.", 0, "claims_ending_us", "Claim ", true, false, "audio/Velmar_Pulsetone_Solo_Master.wav", false,
    {0.6, 0.8, 1.2, 2.8},
    alwaysAvailable, dealershipUSTimelineLimits, usRingMetrics};

// config indexes this table by the Type's integer value, so position k holds the record for Type
// value k, and reordering the entries changes which record each type gets.
const VelmarLogoRenderer::Config* const configTable[6] = {&configOpener,     &configEnding,   &configShortClip,
                                                          &configDealership, &configEndingUS, &configDealershipUS};

}  // namespace

const VelmarLogoRenderer::Config& VelmarLogoRenderer::config(Type type) {
    // Unsigned, so negative values fall outside too.
    const unsigned index = static_cast<unsigned>(static_cast<int>(type));
    // Any index past the table's six entries returns the Ending record instead of reading past the
    // end; -1, for example, wraps to the largest unsigned value and lands here.
    if (index > 5) return configEnding;
    return *configTable[index];
}
