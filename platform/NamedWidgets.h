#pragma once

#include <QString>

// A window's controls are made where they are declared: created, named with
// their component name (by which tests find them) and placed on the parent,
// in one line.

template <typename Object>
Object* Named(Object* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// At a position; the size is left to the control or set afterwards.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top) {
    widget->move(left, top);
    return Named(widget, name);
}

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return Named(widget, name);
}
