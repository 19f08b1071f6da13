#include "qt/window.h"

#include "form.h"
#include "qt/controls.h"
#include "qt/images.h"
#include "qt/surface.h"
#include "runtime_error.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt::qt {
namespace {

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect ToQRect(const Rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

QColor ToQColor(Rgb c)
{
    return QColor(c.red(), c.green(), c.blue());
}

QFont::StyleHint ToQt(FaceKind face)
{
    switch (face) {
    case FaceKind::Serif: return QFont::Serif;
    case FaceKind::SansSerif: return QFont::SansSerif;
    case FaceKind::Monospace: return QFont::Monospace;
    }
    return QFont::SansSerif;
}

QFont ToQFont(const FontPlan &plan, const QFont &base)
{
    QFont font = base;
    font.setFamilies({Q(plan.family)});
    // Where the family is missing, a face of the same kind stands in.
    font.setStyleHint(ToQt(plan.face));
    font.setPointSizeF(plan.points); // the int overload would make 9.75 points 9
    font.setWeight(static_cast<QFont::Weight>(plan.weight));
    font.setItalic(plan.italic);
    font.setUnderline(plan.underline);
    font.setStrikeOut(plan.strikeOut);
    return font;
}

Qt::Alignment ToQt(Align align)
{
    switch (align) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Centre: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

QAccessible::Role ToQt(Role role)
{
    switch (role) {
    case Role::Button: return QAccessible::Button;
    case Role::Text: return QAccessible::EditableText;
    case Role::Label: return QAccessible::StaticText;
    case Role::Graphic: return QAccessible::Graphic;
    }
    return QAccessible::NoRole;
}

// What a control's widget is made with besides its plan: the surface it stands on, and how its
// events reach the form. The connections take the window as their context: they end with it.
struct Making {
    QWidget *surface;
    QObject *window;
    Form &form;
    QObject *altFilter;                   // for a box: drops Alt+letters no access key took
    CommandButton::BareLetter bareLetter; // for a button: a letter typed alone while it has the focus

    // The control's `event` goes to the form whenever `signal` fires, if the form handles it.
    template <typename Widget, typename Signal>
    void bind(Widget *widget, Signal signal, const ControlPlan &c, Event event) const
    {
        if (form.Bound(c.number, event))
            QObject::connect(widget, signal, window,
                             [&form = form, number = c.number, event] { form.Deliver(number, event); });
    }
};

QWidget *MakeButton(const ControlPlan &c, const Making &m)
{
    auto *button = new CommandButton(Q(c.caption.marked), m.bareLetter, m.surface);
    button->setAutoDefault(false);
    m.bind(button, &QAbstractButton::clicked, c, Event::Click);
    return button;
}

// What both kinds of box take alike.
void DressBox(QWidget *box, const ControlPlan &c, const Making &m)
{
    box->installEventFilter(m.altFilter);
    // Qt 6.4 tells of no high-contrast mode here: a desktop palette is only a palette. Roles set
    // on the widget hold when the desktop changes the application's palette later.
    const ControlColours colours = ColoursOf(c, false);
    QPalette palette = box->palette();
    if (colours.back)
        palette.setColor(QPalette::Base, ToQColor(*colours.back));
    if (colours.text)
        palette.setColor(QPalette::Text, ToQColor(*colours.text));
    box->setPalette(palette);
}

QWidget *MakeResultBox(const ControlPlan &c, const Making &m)
{
    auto *box = new ResultBox(c, m.surface);
    m.bind(box, &QPlainTextEdit::textChanged, c, Event::Change);
    DressBox(box, c, m);
    return box;
}

QWidget *MakeTextBox(const ControlPlan &c, const Making &m)
{
    auto *box = new TextBox(c, m.surface);
    box->setMaxLength(std::numeric_limits<int>::max()); // Qt would cut at 32767
    m.bind(box, &QLineEdit::textChanged, c, Event::Change);
    DressBox(box, c, m);
    return box;
}

QWidget *MakeLabel(const ControlPlan &c, const Making &m)
{
    // With no buddy a label reads no marks: its caption as shown, "&" and all.
    auto *label = new QLabel(Q(c.caption.shown), m.surface);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignTop | ToQt(c.align));
    return label;
}

QWidget *MakePictureBox(const ControlPlan &c, const Making &m)
{
    auto *box = new PictureBox(ToQt(c.role), m.surface);
    box->setPicture(PictureOf(c.picture));
    return box;
}

QWidget *MakeWidget(const ControlPlan &c, const Making &m)
{
    switch (c.kind) {
    case ControlKind::Button: return MakeButton(c, m);
    case ControlKind::ResultBox:
    case ControlKind::TextBox: return c.multiLine ? MakeResultBox(c, m) : MakeTextBox(c, m);
    case ControlKind::Label: return MakeLabel(c, m);
    case ControlKind::PictureBox: return MakePictureBox(c, m);
    }
    throw RuntimeError(ErrorNumber::Internal, texts::UnknownKind(c.name));
}

} // namespace

namespace {

// A platform theme (qt6ct's) sets the desktop's font once the loop runs, and again when its
// settings change: the plan's font is put back each time, once the change has gone round.
class FontKeeper : public QObject {
public:
    explicit FontKeeper(const QFont &font) : QObject(qApp), font_(font) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationFontChange)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (QApplication::font() != font_)
                        QApplication::setFont(font_);
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QFont font_;
};

} // namespace

void UseInterfaceFont(const WindowPlan &plan)
{
    const QFont font = ToQFont(plan.interfaceFont, QFont());
    QApplication::setFont(font);
    static QPointer<FontKeeper> keeper;
    delete keeper.data();
    keeper = new FontKeeper(font);
    qApp->installEventFilter(keeper);
}

Window::Window(Form &form) : form_(form)
{
    Build();
    form_.Attach(*this);
}

Window::~Window() = default;

void Window::Build()
{
    const WindowPlan &plan = form_.plan();
    setObjectName(Q(plan.name));
    setWindowTitle(Q(plan.caption));
    if (!plan.icon.empty())
        setWindowIcon(IconOf(plan.icon));

    surface_ = new Surface(form_.surfaceLines(), plan.surfaceLineStep, this);
    surface_->setObjectName(QStringLiteral("surface"));
    setCentralWidget(surface_);
    auto *altFilter = new AltLetterFilter(this);
    MakeMenus();

    // A hidden control gets no widget: a hidden widget would still stand in the accessibility
    // tree, where any client could press it.
    std::vector<QWidget *> widgets(plan.controls.size(), nullptr);
    for (const int index : plan.makingOrder())
        widgets[std::size_t(index)] = MakeControl(index, altFilter);

    QWidget *previous = nullptr;
    for (const int index : plan.tabOrder) {
        QWidget *widget = widgets[std::size_t(index)];
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
    if (plan.firstFocus >= 0)
        firstFocus_ = widgets[std::size_t(plan.firstFocus)];
    // The window's, not the surface's, which holds the controls alone; made last, so that it
    // stands after every control in the accessibility tree.
    announcer_ = new Announcer(this);
    announcer_->setObjectName(QStringLiteral("announcer"));
}

void Window::MakeMenus()
{
    // Qt's menus keep the plan's menu rules for Linux themselves, but for these two.
    auto *menuKeys = new MenuKeys(form_.plan(), MenuRulesOf(Platform::Linux), menuBar(), this);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, menuKeys, &MenuKeys::pressF10);
    for (const MenuPlan &m : form_.plan().menus) {
        QMenu *menu = menuBar()->addMenu(Q(m.caption.marked));
        menu->setObjectName(Q(m.name));
        menuKeys->watch(menu);
        for (const MenuItemPlan &i : m.items) {
            QAction *item = menu->addAction(Q(i.caption.marked));
            item->setObjectName(Q(i.name));
            menuItems_.insert(Q(i.name), item);
            if (form_.Bound(i.number, Event::Click)) {
                const int number = i.number;
                connect(item, &QAction::triggered, this, [this, number] { form_.Deliver(number, Event::Click); });
            }
        }
    }
}

QWidget *Window::MakeControl(int index, QObject *altFilter)
{
    const ControlPlan &c = form_.plan().controls[std::size_t(index)];
    const Making making{surface_, this, form_, altFilter,
                        [this, index](char32_t key) { return PressBareLetter(index, key); }};
    QWidget *widget = MakeWidget(c, making);

    // What every kind takes alike from its plan.
    const QString name = Q(c.name);
    widget->setObjectName(name);
    if (c.font)
        widget->setFont(ToQFont(*c.font, widget->font()));
    widget->setGeometry(ToQRect(c.rect));
    if (c.fitToCaption)
        widget->resize(widget->sizeHint()); // fits the caption, keeping the stored top-left
    if (!c.spokenByCaption)
        widget->setAccessibleName(Q(c.spokenName));
    if (!c.spokenDescription.empty())
        widget->setAccessibleDescription(Q(c.spokenDescription));
    controls_.insert(name, widget);
    return widget;
}

void Window::ShowAtStart()
{
    const Rect &client = form_.plan().client;
    const int menuHeight = menuBar()->sizeHint().height();
    if (client.width > 0 && client.height > 0) {
        if (!form_.plan().resizable) {
            // The controls stand at fixed places: a larger window would only show grey, a
            // smaller one would cut them off. The window takes the client area's size under
            // whatever height the menu bar has.
            surface_->setFixedSize(client.width, client.height);
            layout()->setSizeConstraint(QLayout::SetFixedSize);
            setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        }
        setGeometry(client.x, client.y - menuHeight, client.width, client.height + menuHeight);
    }
    show();
    // Without a window manager nothing activates the window, and keys would go nowhere.
    activateWindow();
    raise();
    if (firstFocus_)
        firstFocus_->setFocus(Qt::ActiveWindowFocusReason);
}

QWidget *Window::control(std::string_view name) const
{
    if (QWidget *widget = controls_.value(Q(name)))
        return widget;
    if (!form_.plan().find(name))
        RaiseMissing(Missing::Control, name);
    return nullptr; // a hidden control, which has none
}

QAction *Window::menuItem(std::string_view name) const
{
    QAction *item = menuItems_.value(Q(name));
    if (!item)
        RaiseMissing(Missing::MenuItem, name);
    return item;
}

std::string Window::Text(const ControlPlan &box) const
{
    QWidget *widget = control(box.name);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text().toStdString();
    return static_cast<QPlainTextEdit *>(widget)->toPlainText().toStdString();
}

void Window::SetText(const ControlPlan &box, std::string_view text)
{
    QWidget *widget = control(box.name);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->setText(Q(text));
    else
        static_cast<ResultBox *>(widget)->write(Q(text), WriteReportsCaretMove(box, widget->hasFocus()));
}

void Window::Announce(const ControlPlan &, std::string_view text)
{
    announcer_->announce(Q(text));
}

bool Window::PressBareLetter(int focused, char32_t key)
{
    const WindowPlan &plan = form_.plan();
    const int button = ButtonForBareLetter(plan, KeyRulesOf(Platform::Linux), focused, key);
    auto *widget = button < 0 ? nullptr
                              : qobject_cast<QAbstractButton *>(controls_.value(Q(plan.controls[std::size_t(button)].name)));
    if (!widget || !widget->isEnabled())
        return false;
    widget->click();
    return true;
}

void Window::SurfaceChanged()
{
    surface_->update();
}

void Window::ShowError(const ErrorReport &report)
{
    emit errorReported(report.number, Q(report.description));
    ShowReport(report, this);
}

void ShowReport(const ErrorReport &report, QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, Q(report.title), Q(report.text), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("runtimeError"));
    box.button(QMessageBox::Ok)->setText(Q(texts::kAccept));
    box.exec();
}

void Window::Quit()
{
    hide();
    QCoreApplication::quit(); // ends the event loop; outside one (tests) it does nothing
}

void PrepareApplication(QApplication &app, const ProgramIdentity &identity)
{
#if defined(__GLIBC__)
    // A long text in a box makes text layouts and undo histories of a megabyte that live for a
    // moment. Once one is freed glibc raises its mmap threshold and serves the next ones from
    // the heap, which fragments and never shrinks; a fixed threshold gives them back at once.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    QApplication::setApplicationName(Q(identity.name));
    QApplication::setApplicationVersion(Q(identity.version));
    // The name the desktop entry, the icons and the AppStream data are installed under.
    QGuiApplication::setDesktopFileName(Q(identity.desktopId));
    // QApplication has made its default style already; where that is Fusion, a second one
    // would only be built and polished for nothing.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Spanish first; Qt's own texts fall back to English where no Spanish catalogue exists.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(spanish);
    auto *translator = new QTranslator(&app);
    if (translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace rt::qt
