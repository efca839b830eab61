/*
 * Builds the two functions that question servers through SmbFile, one listing a place and one
 * telling files from folders. Each call opens its own SmbFile and turns a failure into a result,
 * with refusals kept apart from other errors.
 */
#include "window/address/ServerListing.h"

ListServer ListThroughProtocol(std::shared_ptr<SmbLogins> logins) {
    // The captured shared_ptr keeps the logins alive as long as the function exists, since SmbFile
    // gets only a raw pointer, null when there are none.
    return [logins = std::move(logins)](const SmbAddress& place) {
        SmbFile file({.TimeoutMs = 5000, .Logins = logins.get()});
        ServerListing listing;
        listing.Listed = file.List(place, listing.Entries);
        if (!listing.Listed) {
            listing.Refused = file.LastError().Refused();
            listing.Problem = file.LastError().Text;
        }
        return listing;
    };
}

LookAtServer LookThroughProtocol(std::shared_ptr<SmbLogins> logins) {
    return [logins = std::move(logins)](const std::vector<SmbAddress>& places) {
        SmbFile file({.TimeoutMs = 5000, .Logins = logins.get()});
        std::vector<ServerPlace> kinds;
        // Each turn adds exactly one kind, failures included, so results match `places` by index.
        for (const SmbAddress& place : places) {
            SmbEntry facts;
            if (place.Share.empty()) {
                kinds.push_back(ServerPlace::Unknown);
            } else if (place.Path.empty()) {
                kinds.push_back(ServerPlace::Folder);
            } else if (file.Look(place, facts)) {
                kinds.push_back(facts.Type == SmbEntry::Kind::File ? ServerPlace::File
                                                                   : ServerPlace::Folder);
            } else {
                // Read before the next Look(), while the error still belongs to this place.
                kinds.push_back(file.LastError().Refused() ? ServerPlace::Refused
                                                           : ServerPlace::Unknown);
            }
        }
        return kinds;
    };
}
