"""The online services' friends and message dialogs for a language pack:

    friends_documents() -> list of (entry name, text)

- "friends_dialogs.xml": the settings-list pages "FriendsDlg" (layout
  "friends": the title "@FriendsDlg_title", "StdButtonBack", "more",
  "StdButtonClose"), "FriendInfoDlg" ("friendinfo": "StdButtonBack",
  "messages", "StdButtonClose"), "FriendAvatarDlg" ("friendavatar":
  "@FriendAvatarDlg_title", "StdButtonBack"), "FriendMsgDlg" ("friendmsg":
  "@FriendMsgDlg_title", "StdButtonBack", "more") and "SendMessage"
  ("sendmessage": "@send_message_title", "StdButtonBack", "StdButtonNext"),
  each a bar of BAR_HEIGHT over the "list", in "_hor" and "_vert"; the
  menu page "showmessage" ("showmessage": the lines "@his_text1",
  "@his_text2", "@his_text3" over a "menu_back" button); the rows'
  "Action_info_list" layout comes with the settings rows; the dialogs' "@"
  texts in English (1033) and Russian (1049), which language_texts() also
  gives the language documents.
"""
BAR_HEIGHT = 40
LINE_HEIGHT = 60

# Layout name, the bar's title (None: no title cell) and its buttons.
PAGES = {
    "FriendsDlg": ("friends", "@FriendsDlg_title", [("StdButtonBack", 120), ("more", 120), ("StdButtonClose", 120)]),
    "FriendInfoDlg": ("friendinfo", "@friend_card", [("StdButtonBack", 120), ("messages", 120),
                                                     ("StdButtonClose", 120)]),
    "FriendAvatarDlg": ("friendavatar", "@FriendAvatarDlg_title", [("StdButtonBack", 120)]),
    "FriendMsgDlg": ("friendmsg", "@FriendMsgDlg_title", [("StdButtonBack", 120), ("more", 120)]),
    "SendMessage": ("sendmessage", "@send_message_title", [("StdButtonBack", 120), ("StdButtonNext", 120)]),
}

TEXTS = [
    ("friends_small_title", "Friends", "Друзья"),
    ("friend_card", "Friend", "Друг"),
    ("more", "More", "Ещё"),
    ("messages", "Messages", "Сообщения"),
    ("monitoring_add", "Add a friend", "Добавить друга"),
    ("monitoring_not_in_my_list", "Not in my list", "Не в моём списке"),
    ("monitoring_no_data", "No data", "Нет данных"),
    ("K_Position", "Position", "Положение"),
    ("Name", "Name", "Имя"),
    ("monitoring_view", "Last position", "Последнее положение"),
    ("show_pos_on_map", "Show on the map", "Показывать на карте"),
    ("WriteTrack", "Write his track", "Записывать трек"),
    ("monitoring_change_avatar", "Change avatar", "Сменить аватар"),
    ("show_my_pos_on_map", "He sees my position", "Он видит моё положение"),
    ("monitoring_del_from_contacts", "Delete from contacts", "Удалить из контактов"),
    ("monitoring_can_del", "Delete user \u201c%s\u201d from the contact list?", "Удалить пользователя «%s» из списка?"),
    ("g_ok", "OK", "Да"),
    ("g_no", "No", "Нет"),
    ("monitoring_user_deleted_from_contact_list", "User %s deleted you from the contact list",
     "Пользователь %s удалил вас из списка"),
    ("vxincoming", "Incoming", "Входящие"),
    ("vxoutgouing", "Outgoing", "Исходящие"),
    ("msg_from", "From %s", "От %s"),
    ("msg_to", "To %s", "Кому %s"),
    ("monitoring_message_list", "messages", "сообщения"),
    ("monitoring_service_msg", "Service messages", "Служебные сообщения"),
    ("send_message", "Write a message", "Написать сообщение"),
    ("monitoring_message_whom", "Message to: ", "Сообщение для: "),
    ("monitoring_message_to_user_sended", "Message to %s sent", "Сообщение для %s отправлено"),
    ("text_message", "Message", "Сообщение"),
    ("login", "Login", "Логин"),
    ("message", "Text", "Текст"),
    ("monitoring_list", "Friends", "Друзья"),
]


# The toolkit's own buttons carry plain texts, as the other dialog pages' do.
LABELS = {"StdButtonBack": "Back", "StdButtonClose": "Close", "StdButtonNext": "Next", "menu_back": "Back"}


def button(name, width):
    return ('          <ImageLabel name="%s" width="%d" type="text" invoke="%s" text="%s" bgcolor="#3C5C8C"'
            ' border="1" bordercolor="#FFFFFF"/>\n' % (name, width, name, LABELS.get(name, "@" + name)))


def bar(title, buttons):
    cells = ('          <ImageLabel name="title" width="-1" type="text" text="%s"/>\n' % title) if title else ""
    return cells + "".join(button(name, width) for name, width in buttons)


def list_page(layout, title, buttons, suffix):
    return ('  <layout name="%s%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="listrow" height="-1">\n'
            '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (layout, suffix, BAR_HEIGHT, bar(title, buttons)))


def message_page(suffix):
    lines = "".join('      <VerticalPanel name="line%d" height="%d">\n        <HorizontalPanel name="row%d">\n'
                    '          <ImageLabel name="his_text%d" width="-1" type="text" text="@his_text%d"/>\n'
                    '        </HorizontalPanel>\n      </VerticalPanel>\n' % (i, LINE_HEIGHT, i, i, i)
                    for i in (1, 2, 3))
    return ('  <layout name="showmessage%s">\n    <VerticalPanel name="page">\n%s'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n%s'
            '        </HorizontalPanel>\n      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (suffix, lines, BAR_HEIGHT, button("menu_back", 200)))


def table(langid, column, texts=None):
    rows = "".join('      <string name="%s" value="%s"/>\n' % (text[0], text[column]) for text in texts or TEXTS)
    return '    <table langid="%d">\n%s    </table>\n' % (langid, rows)


def dialogs_document(pages, texts, menus="", page_extra=lambda suffix: ""):
    """The pages' menus and list layouts (with extra ones), the texts' tables."""
    out = ["<dialogs>\n"]
    for name, (layout, _, _) in pages.items():
        out.append('  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (name, layout))
    out.append(menus)
    for suffix in ("_hor", "_vert"):
        for layout, title, buttons in pages.values():
            out.append(list_page(layout, title, buttons, suffix))
        out.append(page_extra(suffix))
    out.append("  <stringtable>\n%s%s  </stringtable>\n</dialogs>\n"
               % (table(1033, 1, texts), table(1049, 2, texts)))
    return "".join(out)


def friends_document():
    return dialogs_document(PAGES, TEXTS, '  <menu name="showmessage">\n    <props layout="showmessage"/>\n  </menu>\n',
                            message_page)


def texts_of(texts, lang):
    """Key and text pairs of one language ("en" or "ru")."""
    column = 1 if lang == "en" else 2
    return [(text[0], text[column]) for text in texts]


def language_texts(lang):
    """The dialogs' texts for a language document ("en" or "ru")."""
    return texts_of(TEXTS, lang)


def friends_documents():
    return [("friends_dialogs.xml", friends_document())]
