// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's one window: its controls, their handlers, and the state the
// handlers share.
#pragma once

#include "received_bytes.h"
#include "send_source.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class CompactView;
class FileSend;
struct LineFrame;
class SelectorBox;
class TextView;
class ViewFind;

// State shared by the handlers, program-wide; all start at 0.
extern std::int32_t ComNumber;     // port number put into the mode string
extern std::int32_t ByteEntry;     // decimal number being typed into MemoBinOut
extern std::int32_t BinLine;       // current line of MemoBinIn
extern std::int32_t TextLine;      // current line of MemoTextIn
extern std::int32_t TimeoutValue;  // argument of TIMEOUTS

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, in the order they are created.
    SelectorBox* ComSel;
    SelectorBox* BaudSel;
    SelectorBox* ParitySel;
    SelectorBox* BitsSel;
    SelectorBox* StopSel;
    SelectorBox* PufferSel;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* Open;
    QLabel* Success;
    QCheckBox* DTRsel;
    QCheckBox* RTSsel;
    QCheckBox* TXDsel;
    QPlainTextEdit* MemoBinOut;
    QTimer* Timer1;
    QPlainTextEdit* MemoTextOut;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    CompactView* MemoBinIn;
    TextView* MemoTextIn;
    QPushButton* Clear;
    QCheckBox* CTSin;
    QCheckBox* DSRin;
    QCheckBox* RIin;
    QCheckBox* DCDin;
    QPushButton* Close;
    QLabel* Label7;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label16;
    QPushButton* Button2;
    QLabel* Label8;
    QPushButton* Button3;

    void FormCreate();
    void ClearClick();
    void OpenClick();
    void CloseClick();
    void Timer1Timer();
    void Memo1OnkeyPress(unsigned char key);
    void Memo3OnkeyPress(unsigned char key);
    void Button3Click();
    void DTRselClick();
    void RTSselClick();
    void TXDselClick();
    void Button2Click();

    // The port selector's tool tip says what its COM number means now; its
    // context menu (right click, or the menu key) gives that number to a
    // present port, or frees it.
    void showComMeaning();
    void makeToolTipsReadable();
    void showAssignment(std::int32_t comNumber, const QString& device, std::int32_t result);
    std::unique_ptr<QMenu> comSelMenu();
    void ComSelContextMenu(const QPoint& at);

    // A file sent from the two sending memos' context menus, or dropped
    // onto them; while it goes out, the memos take no keys and Monitor
    // Start waits, so that no other byte comes between its bytes.
    void chooseFileToSend(SendSource::Kind kind);
    void sendFile(SendSource::Kind kind, const QString& path);
    QString whyNoFileCanBeSent() const;  // empty when one can
    bool sendingFile() const;
    void cancelFileSend();
    LineFrame lineFrame() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void nameForScreenReaders();
    void setStatus(const QString& text);
    void showPortStateInSuccess();
    void lineBegun(unsigned char b);
    void showInSuccess(const QString& word);
    void takeTheFrame();
    void fitOuterSize(const QMargins& frame);

    void watchPorts();
    void offerFileSending();
    void holdSendingMemos(bool held);

    // Every byte received since the last Clear, for both receive views.
    ReceivedBytes received_;
    // The port's state as last shown, as its outcome's code has it.
    enum class PortState { Closed = 0, Open = 1, Failed = -1 };
    PortState shownPortState_ = PortState::Closed;
    QByteArray shownOutcome_;  // what the tool tip of Success says, as data
    enum class Placement { NotShown, AwaitingFrame, Done };
    Placement placement_ = Placement::NotShown;
    QTimer* portWatch_ = nullptr;
    std::int32_t seenPortChanges_ = 0;
    QPointer<FileSend> fileSend_;  // owned by its progress dialog
    // The receive views' find bars, owned by the views.
    ViewFind* binInFind_ = nullptr;
    ViewFind* textInFind_ = nullptr;
};
