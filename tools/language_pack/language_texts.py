"""The dialogs' texts in the pack's language documents:

    with_dialog_texts(documents) -> documents

The running program reads string tables only from the current language's
document (the one registered under "langname"); the dialog modules keep
their texts in tables of their own documents, which only tests read. Each
language document's table of its own code page therefore also gets every
text of that code page from the other documents, in document order; a text
the language document already has keeps its own value, and of two dialog
texts with one id the later one wins, as a later table would.
"""
import re

LANGNAME = re.compile(r'<langname id="(\d+)"')
TABLE = re.compile(r'<table langid="(\d+)">(.*?)</table>', re.S)
STRING = re.compile(r'^\s*<string name="([^"]*)"[^>]*/>\s*$', re.M)


def dialog_texts(documents, cp):
    texts = {}
    for _, text in documents:
        if LANGNAME.search(text):
            continue
        for table in TABLE.finditer(text):
            if table.group(1) == cp:
                for string in STRING.finditer(table.group(2)):
                    texts.pop(string.group(1), None)
                    texts[string.group(1)] = string.group(0).strip()
    return texts


def with_dialog_texts(documents):
    result = []
    for name, text in documents:
        lang = LANGNAME.search(text)
        if lang:
            text = add_texts(text, lang.group(1), dialog_texts(documents, lang.group(1)))
        result.append((name, text))
    return result


def add_texts(text, cp, texts):
    for table in TABLE.finditer(text):
        if table.group(1) != cp:
            continue
        own = {m.group(1) for m in STRING.finditer(table.group(2))}
        added = "".join("      %s\n" % line for key, line in texts.items() if key not in own)
        end = table.end() - len("</table>")
        return text[:end] + added + text[end:]
    return text
