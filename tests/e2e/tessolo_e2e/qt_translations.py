# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Qt's translation files, read for Qt's own texts in the window."""

import re

from .waiting import ScenarioFailure


def read_qm(path):
    """The messages of a Qt .qm translation file: (context, source, translation)."""
    with open(path, "rb") as qm:
        data = qm.read()
    if data[:16] != bytes.fromhex("3CB86418CAEF9C95CD211CBF60A1BDDD"):
        raise ScenarioFailure(f"{path} is not a Qt translation file")
    blocks, position = {}, 16
    while position + 5 <= len(data):
        tag, length = data[position], int.from_bytes(data[position + 1:position + 5], "big")
        blocks[tag] = data[position + 5:position + 5 + length]
        position += 5 + length
    messages_block = blocks.get(0x69, b"")
    messages, message, position = [], {}, 0
    while position < len(messages_block):
        tag = messages_block[position]
        position += 1
        if tag == 1:  # end of a message
            messages.append((message.get("context"), message.get("source"), message.get("translation")))
            message = {}
        elif tag in (3, 6, 7, 8):  # translation (UTF-16), source, context, comment (UTF-8)
            length = int.from_bytes(messages_block[position:position + 4], "big")
            position += 4
            if length == 0xFFFFFFFF:
                continue
            text = messages_block[position:position + length]
            position += length
            if tag == 3:
                message.setdefault("translation", text.decode("utf-16-be"))
            else:
                message[{6: "source", 7: "context", 8: "comment"}[tag]] = text.decode("utf-8")
        elif tag == 5:  # obsolete: a 32-bit hash
            position += 4
        else:
            raise ScenarioFailure(f"unknown tag {tag} in the messages of {path}")
    return messages


def strip_mnemonic(text):
    """A menu text as shown: "&&" is "&", any other "&" marks the next letter."""
    return re.sub(r"&(.)", r"\1", text)
