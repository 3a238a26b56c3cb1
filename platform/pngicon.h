#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace platform {

// Reads the program's own PNG pictures (8-bit RGBA, not interlaced, as tools/make_icons.py writes
// them) without the toolkit's image plugins: reading a PNG through them loads and asks every
// installed plugin (and libjpeg with one of them) first, which start-up should not pay for. A
// null image for anything else.
QImage readRgbaPng(QByteArrayView bytes);

// The picture of a compiled-in resource (":/icons/play.png"); other PNGs go through the toolkit.
QPixmap resourcePixmap(const QString& path);

} // namespace platform
