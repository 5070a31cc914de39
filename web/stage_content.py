"""Stages the authored content for the browser build: a copy of content/ whose settings.json
has the web settings (content/config/web.json) merged over it as a JSON merge patch, so that
the page starts with them and --config stays free for the player's own overlay."""

import json
import shutil
import sys
from pathlib import Path


def merge(base, patch):
    if not isinstance(patch, dict):
        return patch
    result = dict(base) if isinstance(base, dict) else {}
    for key, value in patch.items():
        if value is None:
            result.pop(key, None)
        else:
            result[key] = merge(result.get(key), value)
    return result


def main():
    source, target = Path(sys.argv[1]), Path(sys.argv[2])
    if target.exists():
        shutil.rmtree(target)
    shutil.copytree(source, target)
    settings = json.loads((source / "settings.json").read_text())
    web = json.loads((source / "config" / "web.json").read_text())
    (target / "settings.json").write_text(json.dumps(merge(settings, web), indent=2) + "\n")


if __name__ == "__main__":
    main()
