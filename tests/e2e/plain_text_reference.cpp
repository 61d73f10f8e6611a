// SPDX-License-Identifier: GPL-3.0-or-later
// A plain QPlainTextEdit beside the terminal, for comparing the text receive
// view with Qt's own text field key by key: the same size, face and scroll
// bars as the view, a button that empties it (and its undo history, as the
// terminal's clear does), and nothing of its own on top of what Qt does.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("QPlainTextEdit reference"));
    window.setFixedSize(520, 330);
    QFont face;
    face.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Symbola")});
    face.setPixelSize(11);
    face.setBold(true);
    auto* edit = new QPlainTextEdit(&window);
    edit->setAccessibleName(QStringLiteral("Reference"));
    edit->setFont(face);
    edit->setGeometry(8, 8, 401, 313);
    edit->setTabChangesFocus(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* clear = new QPushButton(QStringLiteral("Clear"), &window);
    clear->setGeometry(420, 8, 90, 30);
    QObject::connect(clear, &QPushButton::clicked, edit, &QPlainTextEdit::clear);
    // Below the terminal, which stands in the middle of the screen.
    window.move(0, window.screen()->geometry().bottom() + 1 - window.height());
    window.show();
    return QApplication::exec();
}
