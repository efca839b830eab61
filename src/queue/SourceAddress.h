#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The form the queue keeps a source in. An SMB address in any form people have at hand
// (smb://…, \\server\share\…, //server/share/… where no such local path is, a path inside a gvfs
// mount of a share) becomes its one smb:// text, the names' own bytes; any other path stays as it
// is. Nothing, with `refusal` saying why, for an address that is refused (a password in it): the
// refusal never repeats the address. Asks whether a //server path exists locally with a time
// limit, so it may be called on the UI thread.
std::optional<QByteArray> QueuedSource(const QByteArray& source, QString* refusal);
