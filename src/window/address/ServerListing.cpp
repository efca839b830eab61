#include "window/address/ServerListing.h"

#include <cerrno>

ListServer ListThroughProtocol(std::shared_ptr<SmbLogins> logins) {
    return [logins = std::move(logins)](const SmbAddress& place) {
        SmbFile file({.TimeoutMs = 5000, .Logins = logins.get()});
        ServerListing listing;
        listing.Listed = file.List(place, listing.Entries);
        if (!listing.Listed) {
            listing.Refused = file.LastError().Errno == EACCES || file.LastError().Errno == EPERM;
            listing.Problem = file.LastError().Text;
        }
        return listing;
    };
}
