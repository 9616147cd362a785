/* The skin the build puts beside the program as x/o.cjs: soft buttons, one accent for the run. */
QPushButton {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #fdfdfd, stop: 1 #e4e7eb);
    border: 1px solid #9aa3ad;
    border-radius: 4px;
    color: #1d2935;
}
QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #d8e6f5);
    border-color: #4a7fb5;
}
QPushButton:pressed {
    background-color: #c9dbef;
}
QPushButton#PushButton7 {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #4f8fd1, stop: 1 #2f6aa8);
    border-color: #245585;
    color: white;
}
QPushButton#PushButton7:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #5e9bdb, stop: 1 #3676b8);
}
QPushButton#PushButton7:pressed {
    background-color: #245585;
}
QTreeWidget {
    border: 1px solid #9aa3ad;
    border-radius: 2px;
    selection-background-color: #2f6aa8;
}
QHeaderView {
    background-color: #e4e7eb;
    border: none;
    border-bottom: 1px solid #9aa3ad;
}
QHeaderView::section {
    background-color: #e4e7eb;
    border: none;
    padding: 2px 4px;
}
QGroupBox {
    border: 1px solid #b5bcc4;
    border-radius: 4px;
    margin-top: 14px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 6px;
    padding: 0 3px;
}
QProgressBar {
    border: 1px solid #9aa3ad;
    border-radius: 4px;
    background-color: #ffffff;
    text-align: center;
}
QProgressBar::chunk {
    background-color: #5fa55a;
    border-radius: 3px;
}
