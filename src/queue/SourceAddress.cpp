/*
 * Sorts a source by what ReadSmbSource gives back: an address is replaced by its own text, an
 * error text without an address is a refusal, and neither means a plain path, returned unchanged.
 */
#include "queue/SourceAddress.h"

#include "platform/smb/SmbAddress.h"
#include "platform/volumes/VolumeAsks.h"

std::optional<QByteArray> QueuedSource(const QByteArray& source, QString* refusal) {
    SmbAddressError error;
    const std::optional<SmbAddress> address = ReadSmbSource(
        source.toStdString(),
        [](const std::string& path) {
            // Any kind but Missing counts as existing, a folder included.
            return AskFileFactsWithin(QByteArray::fromStdString(path)).Kind != FileKind::Missing;
        },
        &error);
    if (address) {
        return QByteArray::fromStdString(address->Text());
    }
    if (!error.Text.empty()) {
        if (refusal != nullptr) {
            *refusal = QString::fromStdString(error.Text);
        }
        return std::nullopt;
    }
    return source;
}
