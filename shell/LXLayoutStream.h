// The docking layout as it is stored ("LastLayout6" and a custom layout's "DockingBin"): the docking site's own
// state inside a header of ours that names the format and guards the bytes, so that a damaged or foreign stream is
// recognised before anything is rearranged.
#pragma once

#include <QByteArray>

// The version handed to the docking site's saveState and restoreState.
constexpr int LayoutStateVersion = 1;
// Streams above this size are not read.
constexpr qint64 MaxLayoutStreamSize = 1024 * 1024;

QByteArray EncodeLayoutStream(const QByteArray &state);
// The state inside the stream; False (state emptied) for a stream that is not whole: another format or version, a
// wrong length or checksum, or more than MaxLayoutStreamSize bytes.
bool DecodeLayoutStream(const QByteArray &stream, QByteArray &state);
