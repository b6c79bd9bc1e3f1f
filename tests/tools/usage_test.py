"""`zqclient --help` lists every option that the client reads, and those of the tours and benches stand in their
own section after the player's."""

import re
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OPTION = re.compile(r'"(-zq[A-Za-z]+)"')
TESTS_HEADING = "For tests, tours and benches"


def options_in(folder: Path) -> set[str]:
    return {name for path in folder.rglob("*") if path.suffix in (".cpp", ".h")
            for name in OPTION.findall(path.read_text(encoding="utf-8"))}


class Usage(unittest.TestCase):
    def setUp(self) -> None:
        text = (ROOT / "src/App/Shell/ClientUsage.cpp").read_text(encoding="utf-8")
        self.player, _, self.tests = text.partition(TESTS_HEADING)
        self.assertTrue(self.tests, "no section of the options for tests")

    def listed(self, text: str) -> set[str]:
        return set(re.findall(r"-zq[A-Za-z]+\b", text))

    def test_every_option_is_listed(self) -> None:
        missing = options_in(ROOT / "src") - self.listed(self.player) - self.listed(self.tests)
        self.assertEqual(sorted(missing), [])

    def test_tour_options_stand_apart(self) -> None:
        tours = options_in(ROOT / "src/Tours")
        self.assertEqual(sorted(tours & self.listed(self.player)), [])
        self.assertIn("-zqSite", self.listed(self.player))


if __name__ == "__main__":
    unittest.main()
