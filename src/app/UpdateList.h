#pragma once
// The list of released versions the update check fetches, read into what the
// application offers: whether a newer version exists, its title and the
// website to open. The list is an XML document whose root may carry a
// "website" attribute and holds "items/item" entries with "version" and
// "title" texts; anything else in it is ignored.
//
// Pure functions: nothing is fetched, shown or opened here. Malformed or
// hostile input offers nothing and never throws; the parser reads no DTD and
// no external entities.
#include <string>

namespace update_list {

// Whether dotted version a is older than b: parts compared as numbers from the
// left (text that is no number counts as 0); with an equal common prefix the
// version with fewer parts is older (1.2 < 1.2.0).
bool isOlder(const std::string& a, const std::string& b);

struct Offer {
    bool available = false;  // a newer version with a website to open
    std::string version;
    std::string title;
    std::string website;
};

// The highest version of the list (the first of equal ones) when it is newer
// than currentVersion. The website is the list's own, else fallbackWebsite;
// only an http or https address is offered, so a list that names anything
// else (javascript:, file:, ...) or no usable address offers nothing.
Offer readOffer(const std::string& body, const std::string& currentVersion, const std::string& fallbackWebsite);

// Whether the address may be handed to the browser: http or https with a host,
// without blanks or control characters.
bool isOpenableWebsite(const std::string& address);

}  // namespace update_list
