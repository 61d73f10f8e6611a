// SPDX-License-Identifier: GPL-3.0-or-later
#include "Telmur_trm5.h"

#include "compact_view.h"
#include "compact_view_accessible.h"
#include "memo.h"
#include "selector_box.h"
#include "selector_box_accessible.h"
#include "text_view.h"
#include "view_find.h"
#include "view_settings.h"
#include "window_accessible.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

std::int32_t ComNumber = 0;
std::int32_t ByteEntry = 0;
std::int32_t BinLine = 0;
std::int32_t TextLine = 0;
std::int32_t TimeoutValue = 0;

namespace {

// The layout is drawn for 96 dpi and an 8 pt (11 px) face; Liberation Sans
// stands in. It is metric-compatible with Arial, not with the design's face.
// Symbola follows it for the control pictures, which Liberation Sans lacks:
// it has them in its one face, which Qt also draws bold.
enum class Face { R8, R10, B8, B10 };

QFont fontFor(Face face)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Symbola")});
    font.setPixelSize(face == Face::R10 || face == Face::B10 ? 13 : 11);
    font.setBold(face == Face::B8 || face == Face::B10);
    return font;
}

template <typename Control>
Control* place(Control* control, Face face, int left, int top, int width, int height)
{
    control->setFont(fontFor(face));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel* label(QWidget* form, const QString& caption, Face face, int left, int top)
{
    auto* label = new QLabel(caption, form);
    label->setFont(fontFor(face));
    label->move(left, top);
    label->adjustSize();
    return label;
}

SelectorBox* selector(QWidget* form, const QStringList& entries, const QString& text, int left, int top)
{
    return place(new SelectorBox(entries, text, form), Face::R8, left, top, 57, 21);
}

QPushButton* button(QWidget* form, const QString& caption, Face face, int left, int top, int width,
                    int height)
{
    auto* button = place(new QPushButton(caption, form), face, left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

QCheckBox* checkBox(QWidget* form, const QString& caption, int left, int top, int width)
{
    return place(new QCheckBox(caption, form), Face::R10, left, top, width, 17);
}

Memo* memo(QWidget* form, Face face, int left, int top, int width, int height)
{
    return place(new Memo(form), face, left, top, width, height);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    createControls();
    connectHandlers();
    FormCreate();
    showComMeaning();
}

TForm1::~TForm1() = default;

void TForm1::createControls()
{
    // Before any control exists: Qt keeps the first interface it makes for one.
    installCompactViewAccessibility();
    installSelectorBoxAccessibility();
    setWindowTitle(QStringLiteral("TELMUR - TERMINAL  7 Bits, Parity: N, 2 Stop- Bits "));
    setFont(fontFor(Face::R8));
    resize(763, 493);

    ComSel = selector(this, {"1", "2", "3", "4"}, "1", 64, 16);
    BaudSel = selector(this, {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "115200"},
                       "1200", 64, 48);
    ParitySel = selector(this, {"N", "O", "E", "M", "S"}, "N", 64, 80);
    BitsSel = selector(this, {"5", "6", "7", "8 "}, "7 ", 64, 112);
    StopSel = selector(this, {"2", "1"}, "2", 64, 144);
    PufferSel = selector(this, {"1 ", "10 "}, "10 ", 64, 176);
    Label1 = label(this, "COM", Face::R10, 16, 16);
    Label2 = label(this, "Baud", Face::R10, 16, 48);
    Label3 = label(this, "Parity", Face::R10, 16, 80);
    Label4 = label(this, "Bits", Face::R10, 16, 112);
    Label5 = label(this, "Stop", Face::R10, 16, 144);
    Label6 = label(this, "Puffer", Face::R10, 16, 176);
    Open = button(this, "Open", Face::R8, 16, 216, 89, 25);
    Success = label(this, QStringLiteral("nicht geöffnet"), Face::R8, 40, 256);
    DTRsel = checkBox(this, "DTR", 8, 352, 57);
    RTSsel = checkBox(this, "RTS", 64, 352, 57);
    TXDsel = checkBox(this, "TXD", 120, 352, 57);
    MemoBinOut = memo(this, Face::B8, 136, 40, 73, 89);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    MemoTextOut = memo(this, Face::B8, 128, 168, 193, 169);
    Label9 = label(this, "Bytes -->", Face::B8, 280, 8);
    Label10 = label(this, "Text an TELMUR senden", Face::B8, 136, 136);
    Label11 = label(this, "Text  -->", Face::B8, 288, 104);
    MemoBinIn = place(new CompactView(received_, this), Face::R8, 344, 8, 401, 65);
    MemoTextIn = place(new TextView(received_, this), Face::B8, 344, 80, 401, 313);
    Clear = button(this, QStringLiteral("Alle Memos löschen"), Face::R8, 208, 344, 113, 33);
    CTSin = checkBox(this, "CTS", 16, 400, 57);
    DSRin = checkBox(this, "DSR", 72, 400, 57);
    RIin = checkBox(this, "RI", 128, 400, 57);
    DCDin = checkBox(this, "DCD", 176, 400, 49);
    Close = button(this, "Close", Face::R8, 16, 280, 89, 25);
    Label7 = label(this, "127  zum Start ", Face::B8, 136, 8);
    Label12 = label(this, "des MONITORS", Face::B8, 136, 24);
    Label13 = label(this, "(Gross- und Kleinbuchstaben)", Face::B8, 136, 152);
    Label14 = label(this, "von TELMUR", Face::B8, 264, 120);
    Label16 = label(this, "von TELMUR", Face::B8, 256, 24);
    Label8 = label(this, "TELMUR", Face::B10, 216, 72);
    Button2 = button(this, "RESET", Face::B8, 216, 96, 65, 25);
    Button3 = button(this, "Monitor Start", Face::B8, 216, 40, 81, 25);

    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6, Success, Label9, Label10, Label11,
                      Label7, Label12, Label13, Label14, Label16, Label8})
        l->lower();

    const QList<QWidget*> tabOrder = {ComSel,    BaudSel,    ParitySel, BitsSel, StopSel,    PufferSel,
                                      Open,      DTRsel,     RTSsel,    TXDsel,  MemoBinOut, MemoTextOut,
                                      MemoBinIn, MemoTextIn, Clear,     CTSin,   DSRin,      RIin,
                                      DCDin,     Close,      Button2,   Button3};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    ComSel->setFocus();

    nameForScreenReaders();
}

// Each selector by its label, each memo by what it holds, each label next to
// what it labels; the window looks and tabs as before.
void TForm1::nameForScreenReaders()
{
    const std::pair<SelectorBox*, QLabel*> selectors[] = {{ComSel, Label1},    {BaudSel, Label2},
                                                          {ParitySel, Label3}, {BitsSel, Label4},
                                                          {StopSel, Label5},   {PufferSel, Label6}};
    for (const auto& [box, label] : selectors) {
        box->setAccessibleName(label->text());
        label->setBuddy(box);
    }
    MemoBinIn->setAccessibleName(tr("Received bytes, decimal"));
    MemoTextIn->setAccessibleName(tr("Received text"));
    MemoBinOut->setAccessibleName(tr("Send bytes"));
    MemoTextOut->setAccessibleName(tr("Send text"));
    // Each memo's caption, two labels above or beside it.
    const std::pair<QWidget*, QLabel*> captions[] = {
        {MemoBinOut, Label7}, {MemoBinOut, Label12}, {MemoTextOut, Label10}, {MemoTextOut, Label13},
        {MemoBinIn, Label9},  {MemoBinIn, Label16},  {MemoTextIn, Label11},  {MemoTextIn, Label14}};
    for (const auto& [memo, label] : captions)
        label->setBuddy(memo);

    // Column by column, as the window reads.
    readInOrder(this, {Label1,     ComSel,  Label2,    BaudSel,   Label3,  ParitySel, Label4,      BitsSel,
                       Label5,     StopSel, Label6,    PufferSel, Open,    Success,   Close,       DTRsel,
                       RTSsel,     TXDsel,  CTSin,     DSRin,     RIin,    DCDin,     Label7,      Label12,
                       MemoBinOut, Button3, Label8,    Button2,   Label10, Label13,   MemoTextOut, Clear,
                       Label9,     Label16, MemoBinIn, Label11,   Label14, MemoTextIn});
}

void TForm1::connectHandlers()
{
    connect(Open, &QPushButton::clicked, this, &TForm1::OpenClick);
    connect(Close, &QPushButton::clicked, this, &TForm1::CloseClick);
    connect(Clear, &QPushButton::clicked, this, &TForm1::ClearClick);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    // clicked, unlike toggled, comes only from the user (mouse or Space).
    connect(DTRsel, &QCheckBox::clicked, this, &TForm1::DTRselClick);
    connect(RTSsel, &QCheckBox::clicked, this, &TForm1::RTSselClick);
    connect(TXDsel, &QCheckBox::clicked, this, &TForm1::TXDselClick);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    MemoBinIn->setHex(viewsettings::decimalViewHex());
    connect(MemoBinIn, &CompactView::hexChosen, this, &viewsettings::rememberDecimalViewHex);
    binInFind_ = attachFind(*MemoBinIn, received_);
    textInFind_ = attachFind(*MemoTextIn, received_);
    MemoBinOut->installEventFilter(this);
    MemoTextOut->installEventFilter(this);

    for (QWidget* part : {static_cast<QWidget*>(ComSel), static_cast<QWidget*>(ComSel->lineEdit())}) {
        part->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(part, &QWidget::customContextMenuRequested, this,
                [this, part](const QPoint& at) { ComSelContextMenu(part->mapToGlobal(at)); });
    }
    connect(ComSel, &QComboBox::editTextChanged, this, &TForm1::showComMeaning);
    makeToolTipsReadable();
    offerFileSending();
    // Adapters come and go while the program runs; asking costs next to nothing.
    portWatch_ = new QTimer(this);
    portWatch_->setInterval(1000);
    connect(portWatch_, &QTimer::timeout, this, &TForm1::watchPorts);
    portWatch_->start();
}

void TForm1::FormCreate()
{
    ComSel->selectEntry(1);
    ComNumber = 2;
    BaudSel->selectEntry(2);
    ParitySel->selectEntry(0);
    PufferSel->selectEntry(1);
    ByteEntry = 0;
}

void TForm1::ClearClick()
{
    // A search under way reads the bytes where they lie.
    binInFind_->stop();
    textInFind_->stop();
    MemoBinIn->clear();
    MemoBinOut->clear();
    MemoTextIn->clear();
    MemoTextOut->clear();
    received_.clear();
    BinLine = 0;
    TextLine = 0;
    // A screen reader hears that the numbers are gone before new ones come.
    announceNewText(*MemoBinIn);
}

void TForm1::setStatus(const QString& text)
{
    Success->setText(text);
    Success->adjustSize();
}

// The outer size counts the frame, which is known only once a window
// manager has framed the window, after the first show under X11; without
// one the client size is the outer size. The window takes its size and its
// place again when the frame is known, and never after that, so that it
// does not undo what the user does with it later.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (placement_ != Placement::NotShown)
        return;
    placement_ = Placement::AwaitingFrame;
    fitOuterSize(QMargins());
    // A window manager tells its frame within moments of mapping the window;
    // without one no frame comes.
    QTimer::singleShot(1000, this, [this] {
        takeTheFrame();
        placement_ = Placement::Done;
    });
}

bool TForm1::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (placement_ == Placement::AwaitingFrame && windowHandle() && windowHandle()->isExposed())
        takeTheFrame();
    return handled;
}

// The window's own record of its frame can lag behind, so the frame is asked
// of the platform. While the window manager is still sizing it, the frame
// can read as smaller than the window; that is not yet the frame.
void TForm1::takeTheFrame()
{
    if (placement_ != Placement::AwaitingFrame || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull() || frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return;
    placement_ = Placement::Done;
    fitOuterSize(frame);
}

void TForm1::fitOuterSize(const QMargins& frame)
{
    const QSize outer(763, 493);
    resize(outer.shrunkBy(frame));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QPoint outerTopLeft = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
        if (windowHandle())
            windowHandle()->setPosition(outerTopLeft + QPoint(frame.left(), frame.top()));
        else
            move(outerTopLeft);
    }
}
