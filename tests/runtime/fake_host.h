// A host with no toolkit: keeps the texts of the boxes, records every read, report and quit,
// so the form and the window class can be tested apart from any window.
#pragma once

#include "host.h"
#include "plan.h"

#include <map>
#include <string>
#include <vector>

struct FakeHost : rt::Host {
    std::map<std::string, std::string, std::less<>> texts;
    mutable std::vector<std::string> reads;
    std::vector<std::string> writes; // "NAME=text"
    std::vector<std::string> announced; // "NAME=text"
    std::vector<rt::ErrorReport> reports;
    int quits = 0;
    int repaints = 0;

    std::string Text(const rt::ControlPlan &box) const override
    {
        reads.push_back(box.name);
        const auto it = texts.find(box.name);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(const rt::ControlPlan &box, std::string_view text) override
    {
        writes.push_back(box.name + "=" + std::string(text));
        texts[box.name] = std::string(text);
    }
    void Announce(const rt::ControlPlan &box, std::string_view text) override
    {
        announced.push_back(box.name + "=" + std::string(text));
    }
    void SurfaceChanged() override { ++repaints; }
    void ShowError(const rt::ErrorReport &report) override { reports.push_back(report); }
    void Quit() override { ++quits; }
};
