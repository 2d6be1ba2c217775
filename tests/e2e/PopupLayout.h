// Where the "Input Filters" popup's controls lie in its own area, for the tests that click them:
// the option panel fills its top left corner, filter n's check box and jumper drawing share the
// row 16 + 16 * (7 - n), and the buttons run along the bottom above the 19-pixel status bar.
#pragma once

#include "GuideTest.h"

#include <QPoint>
#include <QRect>

inline int FilterRowTop(int filter) {
    return 16 + 16 * (7 - filter);
}
inline QRect CheckIndicator(const QRect& client, int filter) {
    return QRect(client.left() + 16, client.top() + FilterRowTop(filter), 16, 17);
}
// A check box's mark is a few dark strokes inside an otherwise light box.
inline bool LooksChecked(const QImage& screen, const QRect& client, int filter) {
    return DarkPixels(screen, CheckIndicator(client, filter)) >= 6;
}
inline QRect CheckBoxText(const QRect& client, int filter) {
    return QRect(client.left() + 34, client.top() + FilterRowTop(filter), 50, 17);
}
inline QRect JumperDrawing(const QRect& client, int filter) {
    return QRect(client.left() + 116, client.top() + FilterRowTop(filter), 34, 18);
}
inline QPoint PreviousButton(const QRect& client) {
    return client.bottomLeft() + QPoint(6 + 29, -44 + 12);
}
inline QPoint NextButton(const QRect& client) {
    return QPoint(client.left() + (client.width() - 58) / 2 + 29, client.bottom() - 44 + 12);
}
inline QPoint DoneButton(const QRect& client) {
    return client.bottomRight() + QPoint(-64 + 29, -44 + 12);
}
inline QPoint Memo(const QRect& client) {
    return QPoint(client.center().x(), client.bottom() - 44 - 6 - 29);
}
