"""Reads what `playtest campaign` prints: one JSON object a level, among lines of other text."""

import json


def level_records(lines):
    """The JSON objects of the lines that hold one with a "level" key, in order."""
    for line in lines:
        line = line.strip()
        if not line.startswith("{"):
            continue
        try:
            record = json.loads(line)
        except json.JSONDecodeError:
            continue
        if isinstance(record, dict) and "level" in record:
            yield record
