// Password boxes that show "*" for each typed character.

#include "platform/PasswordStars.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class StarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void ShowPasswordAsStars(QLineEdit& edit) {
    auto* style = new StarStyle;
    style->setParent(&edit);
    edit.setStyle(style);
}
