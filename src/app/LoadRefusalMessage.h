#pragma once
// The alert a refused file gives: "Could not load the file", then why, in
// the user's words, from what the footage player found. Pure.
#include <string>

#include "FootageRefusal.h"

std::string loadRefusalMessage(FootageRefusal reason);
