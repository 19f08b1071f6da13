#include "qt/controls.h"

#include <QAccessibleEvent>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <utility>

namespace rt::qt {

CommandButton::CommandButton(const QString &caption, BareLetter bareLetter, QWidget *parent)
    : QPushButton(caption, parent), bareLetter_(std::move(bareLetter))
{
}

bool CommandButton::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut && isEnabled() && isVisible()) {
        click();
        return true;
    }
    return QPushButton::event(e);
}

void CommandButton::keyPressEvent(QKeyEvent *e)
{
    const bool bare = (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !e->isAutoRepeat()) {
        click();
        return;
    }
    if (bareLetter_ && bare && !e->isAutoRepeat() && e->text().size() == 1 && e->text().at(0).isLetterOrNumber() &&
        bareLetter_(AccessKeyOf(e->text().at(0).unicode())))
        return;
    QPushButton::keyPressEvent(e);
}

namespace {

// Qt would present the box as a plain frame; a screen reader should hear the plan's role.
QAccessibleInterface *PictureBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("rt::qt::PictureBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), static_cast<PictureBox *>(object)->role());
    return nullptr;
}

QAccessibleInterface *AnnouncerAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("rt::qt::Announcer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

// While it lives, the accessibility event that says `box`'s caret moved goes nowhere; every
// other event goes on as before. Qt has no switch for one event of one widget: its update
// handler sees each event, and hands one on by standing aside while Qt sends it.
class CaretMoveHeldBack {
public:
    explicit CaretMoveHeldBack(const QObject *box)
    {
        box_ = box;
        previous_ = QAccessible::installUpdateHandler(pass);
    }
    ~CaretMoveHeldBack()
    {
        QAccessible::installUpdateHandler(previous_);
        box_ = nullptr;
        previous_ = nullptr;
    }
    CaretMoveHeldBack(const CaretMoveHeldBack &) = delete;
    CaretMoveHeldBack &operator=(const CaretMoveHeldBack &) = delete;

private:
    static void pass(QAccessibleEvent *event)
    {
        if (event->type() == QAccessible::TextCaretMoved && event->object() == box_)
            return;
        if (previous_) {
            previous_(event);
            return;
        }
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(pass);
    }
    static inline const QObject *box_ = nullptr;
    static inline QAccessible::UpdateHandler previous_ = nullptr;
};

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(AnnouncerAccessible), true);
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide(); // for good: it is only ever heard
}

void Announcer::announce(const QString &text)
{
    setAccessibleName(text);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

PictureBox::PictureBox(QAccessible::Role role, QWidget *parent) : QFrame(parent), role_(role)
{
    static const bool factoryInstalled = (QAccessible::installFactory(PictureBoxAccessible), true);
    Q_UNUSED(factoryInstalled);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void PictureBox::setPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    if (!picture_.isNull())
        painter.drawImage(inside.topLeft(), picture_);
    if (hasFocus()) {
        // Without a mark nobody could tell that the picture holds the focus. A dotted frame
        // only: the style's own focus mark would wash the whole picture in the highlight.
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(inside).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

namespace {

bool ByTab(const QFocusEvent *event)
{
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

} // namespace

ResultBox::ResultBox(const ControlPlan &plan, QWidget *parent)
    : QPlainTextEdit(parent), selectOnTab_(plan.selectOnTab), returnTyped_(plan.returnTyped), textTop_(plan.textTop)
{
    setLineWrapMode(plan.wrapAtWords ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const Qt::ScrollBarPolicy bars = plan.scrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(bars);
    setHorizontalScrollBarPolicy(bars);
    setTabChangesFocus(!plan.tabTyped);
    setReadOnly(plan.readOnly);
    placeTextLine();
}

void ResultBox::placeTextLine()
{
    // The document's margin stands inside the frame on every side.
    document()->setDocumentMargin(qMax(0, textTop_ - frameWidth()));
}

void ResultBox::keyPressEvent(QKeyEvent *event)
{
    if (!returnTyped_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ResultBox::write(const QString &text, bool reportCaret)
{
    if (reportCaret) {
        setPlainText(text);
        return;
    }
    const CaretMoveHeldBack heldBack(this);
    setPlainText(text);
}

void ResultBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}

void ResultBox::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!hasFocus())
        return;
    // Fusion marks no focus on a multi-line box but by its caret, which a glance can miss: a
    // dotted frame inside the border, as the picture box has.
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ResultBox::focusInEvent(QFocusEvent *event)
{
    viewport()->update();
    QPlainTextEdit::focusInEvent(event);
    if (selectOnTab_ && ByTab(event))
        selectAll();
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event); // Qt's line edit selects all on Tab by habit
    if (ByTab(event)) {
        if (selectOnTab_)
            selectAll();
        else
            deselect();
    }
}

TextBox::TextBox(const ControlPlan &plan, QWidget *parent)
    : QLineEdit(parent), selectOnTab_(plan.selectOnTab), textTop_(plan.textTop)
{
    setReadOnly(plan.readOnly);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTextLine();
    connect(this, &QLineEdit::textEdited, this, &TextBox::count);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!isUndoAvailable()) // set from code: Qt has dropped the history itself
            steps_ = 0;
        last_ = text;
    });
}

void TextBox::placeTextLine()
{
    // Qt draws a top-aligned line one pixel below the top of the contents, which the style
    // sets inside the frame.
    constexpr int kLineEditMargin = 1;
    QStyleOptionFrame option;
    initStyleOption(&option);
    setTextMargins(0, 0, 0, 0);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    setTextMargins(0, qMax(0, textTop_ - contents.top() - kLineEditMargin), 0, 0);
}

// The characters an edit removed and inserted: what differs between the common head and tail.
void TextBox::count(const QString &text)
{
    const qsizetype shorter = qMin(text.size(), last_.size());
    qsizetype head = 0;
    while (head < shorter && text.at(head) == last_.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && text.at(text.size() - 1 - tail) == last_.at(last_.size() - 1 - tail))
        ++tail;
    steps_ += (last_.size() - head - tail) + (text.size() - head - tail) + 1;
    last_ = text;
}

void TextBox::trimHistory()
{
    if (steps_ <= kUndoSteps)
        return;
    // Setting the same text drops the history and emits no change, so no handler runs.
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int length = selectedText().size();
    const bool wasModified = isModified();
    setText(text());
    if (start >= 0)
        setSelection(cursor == start ? start + length : start, cursor == start ? -length : length);
    else
        setCursorPosition(cursor);
    setModified(wasModified);
    steps_ = 0;
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    trimHistory();
    QLineEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    trimHistory();
    QLineEdit::inputMethodEvent(event);
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    trimHistory(); // a middle-button paste edits too
    QLineEdit::mousePressEvent(event);
}

bool AltLetterFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods == Qt::AltModifier && !key->text().isEmpty())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

MenuKeys::MenuKeys(const WindowPlan &plan, const MenuRules &rules, QMenuBar *menuBar, QObject *parent)
    : QObject(parent), plan_(plan), rules_(rules), menuBar_(menuBar)
{
    menuBar_->installEventFilter(this);
}

void MenuKeys::leaveBar()
{
    // The bar leaves its keyboard mode by Escape, and gives the focus back.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(menuBar_, &escape);
}

void MenuKeys::pressF10()
{
    const MenuState open = MenuAfterKey(plan_, rules_, {}, MenuKey::F10);
    const QList<QAction *> tops = menuBar_->actions();
    if (open.menu < 0 || open.menu >= tops.size())
        return;
    menuBar_->setActiveAction(tops[open.menu]);
    QMenu *menu = tops[open.menu]->menu();
    if (menu && open.item >= 0 && open.item < menu->actions().size())
        menu->setActiveAction(menu->actions()[open.item]);
}

void MenuKeys::watch(QWidget *menu)
{
    menu->setAttribute(Qt::WA_NoMouseReplay, !kClickClosingMenuReaches);
    menu->installEventFilter(this);
}

bool MenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == menuBar_) {
        // Alt alone gives the bar the focus with no menu open; where the rules say so, it
        // gives it back at once (after Qt has done with the key).
        if (event->type() == QEvent::FocusIn && !rules_.altAloneSelectsBar &&
            static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (menuBar_->hasFocus() && !QApplication::activePopupWidget())
                        leaveBar();
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && rules_.escape == EscapeInMenu::LeavesMenus &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        static_cast<QWidget *>(watched)->hide();
        leaveBar();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rt::qt
