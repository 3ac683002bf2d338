// The DOS 5 line editor. Overtype is the start mode and Insert toggles it for the rest of
// the line; Esc drops the line typed so far, and the template is what F1 and F3 copy.
#include "pc/dos/command_keys.h"

namespace pc::dos {

void LineEditor::start()
{
    m_text.clear();
    m_cursor = 0;
    m_insert = false;
}

void LineEditor::put(char c)
{
    if (m_insert || m_cursor == m_text.size()) {
        if (m_text.size() >= MaxLength)
            return;
        m_text.insert(m_cursor, 1, c);
    } else {
        m_text[m_cursor] = c;
    }
    ++m_cursor;
}

LineEditor::Result LineEditor::key(DosKey const& key)
{
    using Kind = DosKey::Kind;
    switch (key.kind) {
    case Kind::Char:
        if (static_cast<unsigned char>(key.ch) >= 0x20)
            put(key.ch);
        return Result::Editing;
    case Kind::Enter:
        m_template = m_text;
        return Result::Done;
    case Kind::Backspace:
        if (m_cursor > 0) {
            m_text.erase(m_cursor - 1, 1);
            --m_cursor;
        }
        return Result::Editing;
    case Kind::Delete:
        if (m_cursor < m_text.size())
            m_text.erase(m_cursor, 1);
        return Result::Editing;
    case Kind::Left:
        if (m_cursor > 0)
            --m_cursor;
        return Result::Editing;
    case Kind::Right:
        // At the end of the line, Right copies the template's next character as F1 does.
        if (m_cursor < m_text.size())
            ++m_cursor;
        else if (m_cursor < m_template.size())
            put(m_template[m_cursor]);
        return Result::Editing;
    case Kind::Home:
        m_cursor = 0;
        return Result::Editing;
    case Kind::End:
        m_cursor = m_text.size();
        return Result::Editing;
    case Kind::Insert:
        m_insert = !m_insert;
        return Result::Editing;
    case Kind::Escape:
        start();
        return Result::Editing;
    case Kind::F1:
        if (m_cursor < m_template.size())
            put(m_template[m_cursor]);
        return Result::Editing;
    case Kind::F3:
        while (m_cursor < m_template.size() && m_text.size() < MaxLength)
            put(m_template[m_cursor]);
        return Result::Editing;
    case Kind::Break:
        return Result::Cancelled;
    }
    return Result::Editing;
}

}
