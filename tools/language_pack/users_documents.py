"""The online services' user list and user edit pages for a language pack:

    users_documents() -> list of (entry name, text)

- "users_dialogs.xml": the settings-list pages "UsersListDlg" (layout
  "userslist": the title "@users_title", "StdButtonBack", "add", "delete",
  "more") and "UserEditDlg" ("useredit": "@UserEditDlg_title",
  "StdButtonBack", "StdButtonNext"), each a bar over the "list" in "_hor"
  and "_vert" as the friends pages are (friends_documents.py); the pages'
  "@" texts in English (1033) and Russian (1049), which language_texts()
  also gives the language documents. The message boxes' own texts are left
  out: the program's defaults show.
"""
from friends_documents import dialogs_document, texts_of

PAGES = {
    "UsersListDlg": ("userslist", "@users_title", [("StdButtonBack", 120), ("add", 120), ("delete", 120),
                                                   ("more", 120)]),
    "UserEditDlg": ("useredit", "@UserEditDlg_title", [("StdButtonBack", 120), ("StdButtonNext", 120)]),
}

TEXTS = [
    ("users_title", "Contacts", "Контакты"),
    ("add", "Add", "Добавить"),
    ("delete", "Delete", "Удалить"),
    ("AddUser", "Add a contact", "Добавить контакт"),
    ("user_login", "His login", "Его логин"),
    ("my_name", "My name", "Моё имя"),
    ("monitoring_add_by_sms", "Invite by SMS", "Пригласить по SMS"),
    ("user_permission", "Answer to %s", "Ответ для %s"),
    ("monitoring_request_sended", "Request sent to %s", "Запрос для %s отправлен"),
    ("ask_sms_add", "Join me:", "Присоединяйся:"),
]


def language_texts(lang):
    """The pages' texts for a language document ("en" or "ru")."""
    return texts_of(TEXTS, lang)


def users_documents():
    return [("users_dialogs.xml", dialogs_document(PAGES, TEXTS))]
